// Clicks, hovering and keyboard presses of the window's own controls.
#include "NuoClickable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace
{

// What a screen reader sees of a control: a push button with a press
// action when it is a keyboard button, a plain pane otherwise.
class ClickableAccessible : public QAccessibleWidget
{
public:
    explicit ClickableAccessible(NuoClickable *control)
        : QAccessibleWidget(control, control->isKeyboardButton() ? QAccessible::Button
                                                                 : QAccessible::Pane)
    {
    }

    QAccessible::Role role() const override
    {
        return control()->isKeyboardButton() ? QAccessible::Button : QAccessible::Pane;
    }

    QStringList actionNames() const override
    {
        if (control()->isKeyboardButton() && control()->isEnabled())
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && control()->isKeyboardButton() &&
            control()->isEnabled())
            emit control()->clicked(control());
    }

private:
    NuoClickable *control() const { return static_cast<NuoClickable *>(widget()); }
};

QAccessibleInterface *ClickableFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("NuoClickable"))
        return new ClickableAccessible(static_cast<NuoClickable *>(object));
    return nullptr;
}

}  // namespace

NuoClickable::NuoClickable(QWidget *parent) : QWidget(parent) {}

void NuoClickable::InstallAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(ClickableFactory);
    installed = true;
}

void NuoClickable::setKeyboardButton(bool keyboardButton)
{
    m_keyboardButton = keyboardButton;
    setFocusPolicy(keyboardButton ? Qt::TabFocus : Qt::NoFocus);
}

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

void NuoClickable::keyPressEvent(QKeyEvent *event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter;
    if (m_keyboardButton && press && event->modifiers() == Qt::NoModifier && isEnabled()) {
        event->accept();
        emit clicked(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void NuoClickable::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void NuoClickable::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void NuoClickable::paintFocusRing(QPainter &painter) const
{
    if (!m_keyboardButton || !hasFocus())
        return;
    painter.save();
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x10, 0x10, 0x10), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
    painter.restore();
}
