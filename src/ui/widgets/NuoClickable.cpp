// Clicks and hovering of the window's own controls.
#include "NuoClickable.h"

#include <QMouseEvent>

NuoClickable::NuoClickable(QWidget *parent) : QWidget(parent) {}

// A left press only arms m_pressed. Other buttons go to QWidget's own handling.
void NuoClickable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void NuoClickable::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press on this widget and a release inside it. Releasing outside still
    // clears m_pressed but emits nothing, so dragging off cancels the click.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->pos()))
            emit clicked(this);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void NuoClickable::enterEvent(QEvent *)
{
    emit entered(this);
}

void NuoClickable::leaveEvent(QEvent *)
{
    emit left(this);
}
