// The bottom panel of the window (pnlAppInfo): the status bar stbAppInfo
// with its five panels and the round CTI indicator shpAppInfoCTI in panel 0.
#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QLabel;

class CtiIndicator : public QWidget {
    Q_OBJECT
public:
    explicit CtiIndicator(QWidget *parent);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color{0xFF, 0x00, 0x00};
};

class AppInfoBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanels = 5;
    static constexpr int kHeight = 22;

    explicit AppInfoBar(QWidget *parent);

    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    int panelWidth(int panel) const;
    // Panel widths for the status bar's width: 25, W/2, W/5, W/7 and W/4.
    void setPanelWidths();
    CtiIndicator *indicator() const { return m_indicator; }
    QWidget *statusBar() const { return m_statusBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Keeps the indicator inside panel 0 (stbAppInfoDrawPanel).
    void placeIndicator();

    QWidget *m_statusBar;
    std::array<QLabel *, kPanels> m_panels{};
    CtiIndicator *m_indicator;
};
