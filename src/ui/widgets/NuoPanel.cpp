// Flat panels, tab headers and rounded cards.
#include "NuoPanel.h"

#include <QPainter>
#include <QPainterPath>

NuoPanel::NuoPanel(QWidget *parent, const QString &name, const QColor &color)
    : NuoClickable(parent), m_color(color)
{
    setObjectName(name);
}

// Like every setter here, it repaints only when the value really changes.
void NuoPanel::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void NuoPanel::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    update();
}

void NuoPanel::setFontColor(const QColor &color)
{
    if (m_fontColor == color)
        return;
    m_fontColor = color;
    update();
}

void NuoPanel::setBevel(Bevel bevel)
{
    if (m_bevel == bevel)
        return;
    m_bevel = bevel;
    update();
}

void NuoPanel::setRounded(bool rounded)
{
    if (m_rounded == rounded)
        return;
    m_rounded = rounded;
    update();
}

void NuoPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_rounded) {
        // Only the rounded fill is antialiased; the square fill and the bevel lines use plain
        // pixels.
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The radius is half the 9-pixel corner ellipse.
        path.addRoundedRect(QRectF(rect()), 4.5, 4.5);
        painter.fillPath(path, m_color);
    } else {
        painter.fillRect(rect(), m_color);
    }
    if (m_bevel == TiledBevel) {
        // A light top-left and a darker bottom-right edge, like a raised tile.
        painter.setPen(m_color.lighter(104));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(m_color.darker(112));
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    if (!m_caption.isEmpty()) {
        // The caption uses the widget's own font, centred over the full rectangle and painted
        // after the bevel, so it sits on top of it.
        painter.setFont(font());
        painter.setPen(m_fontColor);
        painter.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}
