// The base of the window's own controls: a widget that reports a left click
// released inside it and the pointer entering and leaving it. Children that
// ignore the mouse (labels, disabled pictures) pass their clicks up to it.
#pragma once

#include <QWidget>

class NuoClickable : public QWidget {
    Q_OBJECT
public:
    explicit NuoClickable(QWidget *parent);

signals:
    void clicked(QWidget *sender);
    void entered(QWidget *sender);
    void left(QWidget *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_pressed = false;
};
