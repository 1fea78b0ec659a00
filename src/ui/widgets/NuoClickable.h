// The base of the window's own controls: a widget that reports a left click
// released inside it and the pointer entering and leaving it. Children that
// ignore the mouse (labels, disabled pictures) pass their clicks up to it.
// A control made a keyboard button is a Tab stop that Space and Enter press,
// shows a focus ring while focused and is a push button to screen readers.
#pragma once

#include <QWidget>

class QPainter;

class NuoClickable : public QWidget {
    Q_OBJECT
public:
    explicit NuoClickable(QWidget *parent);

    // A Tab stop (a click does not take the focus, so it never strands the
    // keyboard on a control where no key works), pressed by Space and Enter.
    void setKeyboardButton(bool keyboardButton);
    bool isKeyboardButton() const { return m_keyboardButton; }
    // Installs the accessibility bridge of these controls (once per program).
    static void InstallAccessibility();

signals:
    void clicked(QWidget *sender);
    void entered(QWidget *sender);
    void left(QWidget *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Subclasses call it last in their paintEvent: a ring dark outside and
    // light inside, so it shows on every skin colour.
    void paintFocusRing(QPainter &painter) const;

private:
    bool m_pressed = false;
    bool m_keyboardButton = false;
};
