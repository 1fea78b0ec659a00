// A borderless scroll box without horizontal bar: its children live in
// content(), whose height follows the lowest child so the vertical bar
// appears exactly when they do not fit.
#pragma once

#include <QScrollArea>

class NuoScrollBox : public QScrollArea {
    Q_OBJECT
public:
    NuoScrollBox(QWidget *parent, const QString &name, const QColor &color = Qt::white);

    QWidget *content() const { return m_content; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // The bottom edge of the lowest visible child, or the least range set
    // when that is lower: the scroll range.
    int range() const;
    // A range the content keeps even where it has no child (rows made only
    // for the part in sight); 0 for none.
    void setMinimumRange(int range);
    // True when the children do not fit, so the vertical bar shows.
    bool showsVerticalBar() const;
    // Width of the vertical bar when it shows.
    static constexpr int kBarWidth = 17;
    // Re-sizes the content after its children moved or changed.
    void updateRange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    QColor m_color;
    int m_minimumRange = 0;
};
