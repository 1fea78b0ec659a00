// A flat panel of the window: colour, optional centred caption, optional
// bevel and rounded corners, and click and hover notifications.
#pragma once

#include <QColor>
#include "NuoClickable.h"

class NuoPanel : public NuoClickable {
    Q_OBJECT
public:
    enum Bevel {
        NoBevel,
        TiledBevel,
    };

    NuoPanel(QWidget *parent, const QString &name, const QColor &color = Qt::white);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setFontColor(const QColor &color);
    QColor fontColor() const { return m_fontColor; }
    void setBevel(Bevel bevel);
    Bevel bevel() const { return m_bevel; }
    // Rounded corners with 9 x 9 corner ellipses; the whole card still
    // takes clicks, including its children's.
    void setRounded(bool rounded);
    bool isRounded() const { return m_rounded; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QColor m_fontColor{0x41, 0x41, 0x41};
    QString m_caption;
    Bevel m_bevel = NoBevel;
    bool m_rounded = false;
};
