// The keyboard's way to hand a call on: shortcuts of the operator's keyboard
// Ctrl+1 ... Ctrl+9, Ctrl+0 park the call in slot 1 ... 10, and Ctrl+T
// enters a transfer-target mode in which digits go into the number box only
// (no key tones), Enter transfers to the typed number and Escape leaves.
// Escape also gives up a park that has not been joined yet.
#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <functional>

class MainWindow;
class QComboBox;
class QKeyEvent;
class TransferActions;

class TransferKeys : public QObject
{
    Q_OBJECT
public:
    // numberBox: the window's number box, which shows the target while the
    // mode lasts. isShownExtension: whether a number has a card on the
    // extension page shown now (such a number gets the checks of a drop on
    // its card).
    TransferKeys(MainWindow &window, QComboBox *numberBox,
                 std::function<bool(int)> isShownExtension);

    void setActions(TransferActions *actions) { m_actions = actions; }
    bool inTargetMode() const { return m_targetMode; }
    // The call state changed: the mode ends with the call.
    void callStateChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(QKeyEvent *event);
    void parkInSlot(int nSlot);
    bool targetModeKey(QKeyEvent *event);
    void enterTargetMode();
    void leaveTargetMode();
    void showTarget();
    QComboBox *numberBox() const { return m_numberBox; }

    MainWindow &m_window;
    QComboBox *m_numberBox;
    std::function<bool(int)> m_isShownExtension;
    TransferActions *m_actions = nullptr;
    bool m_targetMode = false;
    QString m_target;
    // The box as it was before the mode.
    QString m_savedText;
    QString m_savedDigits;
    QString m_savedPlaceholder;
    QString m_savedToolTip;
    QPalette m_savedPalette;
};
