// Picture controls drawn from the image lists.
#include "NuoImage.h"

#include "ImageList.h"
#include "UiStyle.h"

#include <QPainter>

NuoImage::NuoImage(QWidget *parent, const QString &name, const ImageList *list, int item)
    : NuoClickable(parent)
{
    setObjectName(name);
    if (list)
        setPicture(list, item);
}

// A null list keeps the current size and draws nothing.
void NuoImage::setPicture(const ImageList *list, int item)
{
    m_list = list;
    m_item = item;
    if (m_list)
        resize(m_list->size());
    update();
}

// Setting the same item again skips the repaint.
void NuoImage::setItem(int item)
{
    if (m_item == item)
        return;
    m_item = item;
    update();
}

void NuoImage::setDashed(bool dashed)
{
    m_dashed = dashed;
    update();
}

void NuoImage::setDimmedWhenDisabled(bool dimmed)
{
    m_dimmedWhenDisabled = dimmed;
    update();
}

void NuoImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The faded opacity applies to both the dashed line and the picture.
    if (m_dimmedWhenDisabled && !isEnabled())
        painter.setOpacity(0.35);
    if (m_dashed) {
        // Three pixels drawn, two left out, like the separators of the cards.
        for (int x = 0; x < width(); x += 5)
            painter.fillRect(x, 0, qMin(3, width() - x), 1, UiColor::Separator);
        return;
    }
    if (m_list)
        painter.drawPixmap(0, 0, m_list->pixmap(m_item, devicePixelRatioF()));
}
