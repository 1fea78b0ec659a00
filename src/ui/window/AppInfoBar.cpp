// Status bar panels and the CTI indicator.
#include "AppInfoBar.h"

#include "TextUtil.h"
#include "UiStyle.h"

#include <QLabel>
#include <QPainter>

CtiIndicator::CtiIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shpAppInfoCTI"));
    // This is only the starting size; placeIndicator sets the final 15 x 15 geometry inside the
    // status bar.
    resize(15, 15);
}

void CtiIndicator::setColor(const QColor &color)
{
    // An unchanged colour skips the repaint.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void CtiIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel outline is the fill colour darkened by a factor of 1.4.
    painter.setPen(QPen(m_color.darker(140), 1));
    painter.setBrush(m_color);
    // The half-pixel inset keeps the antialiased outline inside the widget's rectangle.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

AppInfoBar::AppInfoBar(QWidget *parent) : QWidget(parent), m_statusBar(new QWidget(this))
{
    setObjectName(QStringLiteral("pnlAppInfo"));
    m_statusBar->setObjectName(QStringLiteral("stbAppInfo"));
    for (int i = 0; i < kPanels; ++i) {
        m_panels[i] = MakeLabel(m_statusBar, QStringLiteral("stbAppInfoPanel%1").arg(i),
                                DefaultFormFont(), UiColor::Text);
        // Panels do not size themselves to their text; setPanelWidths and resizeEvent set their
        // geometry instead.
        SetLabelAutoSize(m_panels[i], false);
        m_panels[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_indicator = new CtiIndicator(m_statusBar);
    resize(1024, kHeight);
}

void AppInfoBar::setPanelText(int panel, const QString &text)
{
    // Out-of-range panel numbers are ignored. setText is called directly rather than through
    // SetLabelText, so the panel's size stays as it is.
    if (panel >= 0 && panel < kPanels)
        m_panels[panel]->setText(text);
}

QString AppInfoBar::panelText(int panel) const
{
    return panel >= 0 && panel < kPanels ? m_panels[panel]->text() : QString();
}

int AppInfoBar::panelWidth(int panel) const
{
    return panel >= 0 && panel < kPanels ? m_panels[panel]->width() : 0;
}

void AppInfoBar::setPanelWidths()
{
    m_statusBar->setGeometry(0, 0, width(), height());
    const int w = m_statusBar->width();
    // For a width of 1024 the panels get 25, 512, 205 (204.8), 146 (146.3) and 256.
    const int widths[kPanels] = {25, RoundHalfEven(w / 2.0), RoundHalfEven(w / 5.0),
                                 RoundHalfEven(w / 7.0), RoundHalfEven(w / 4.0)};
    int left = 0;
    // Panels are laid side by side, each starting where the previous one ends.
    for (int i = 0; i < kPanels; ++i) {
        m_panels[i]->setGeometry(left, 0, widths[i], m_statusBar->height());
        left += widths[i];
    }
    placeIndicator();
}

void AppInfoBar::placeIndicator()
{
    // The indicator is centred vertically: with the 22-pixel height it sits at y 3. raise keeps it
    // above panel 0.
    m_indicator->setGeometry(4, (m_statusBar->height() - 15) / 2, 15, 15);
    m_indicator->raise();
}

void AppInfoBar::resizeEvent(QResizeEvent *)
{
    m_statusBar->setGeometry(0, 0, width(), height());
    // Only the heights follow a resize; the widths change only when setPanelWidths runs again.
    for (QLabel *panel : m_panels)
        panel->resize(panel->width(), height());
    placeIndicator();
}

void AppInfoBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), UiColor::TabIdle);
    painter.setPen(QColor(0xD9, 0xD9, 0xDA));
    painter.drawLine(0, 0, width(), 0);
}
