// Scroll boxes of the three PBX columns and of the queue cards.
#include "NuoScrollBox.h"

#include <QPalette>
#include <QScrollBar>

// setWidgetResizable(false) stops the area from sizing the content itself, and updateRange does it
// instead.
NuoScrollBox::NuoScrollBox(QWidget *parent, const QString &name, const QColor &color)
    : QScrollArea(parent), m_content(new QWidget), m_color(color)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    m_content->setObjectName(name + QStringLiteral("Content"));
    m_content->setAutoFillBackground(true);
    setWidget(m_content);
    // The bar is as wide as the room the layout leaves for it.
    verticalScrollBar()->setFixedWidth(kBarWidth);
    // m_color already holds color here, but the viewport does not fill its background yet, so the
    // check at the top of setColor still lets this first call apply the palette.
    setColor(color);
}

void NuoScrollBox::setColor(const QColor &color)
{
    // Skips only when both the colour is unchanged and the viewport already fills its background.
    if (m_color == color && viewport()->autoFillBackground())
        return;
    m_color = color;
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, color);
    m_content->setPalette(palette);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

void NuoScrollBox::setMinimumRange(int range)
{
    m_minimumRange = qMax(0, range);
}

// Looks only at direct children of the content that are not hidden. QRect::bottom is the last row
// inside, so 1 is added: a child at y 40 with height 20 has bottom 59, giving a range of 60.
int NuoScrollBox::range() const
{
    int bottom = m_minimumRange;
    for (QObject *object : m_content->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isHidden())
            bottom = qMax(bottom, child->geometry().bottom() + 1);
    }
    return bottom;
}

bool NuoScrollBox::showsVerticalBar() const
{
    // Uses the same comparison as updateRange, so it agrees with the content size that updateRange
    // chose.
    return height() < range();
}

void NuoScrollBox::updateRange()
{
    const int bottom = range();
    // When the range is taller than the box, the content gives up the bar's width. A 200 x 300 box
    // with range 500 makes the content 183 x 500. With range 250 it stays 200 x 300.
    const int bar = height() < bottom ? kBarWidth : 0;
    const QSize size(qMax(0, width() - bar), qMax(bottom, height()));
    if (m_content->size() != size)
        m_content->resize(size);
}

void NuoScrollBox::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so the new height is in place before the range and bar are
    // worked out.
    QScrollArea::resizeEvent(event);
    updateRange();
}
