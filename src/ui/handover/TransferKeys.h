// The keyboard's way to hand a call on, for the rows of the key table
// (WindowKeyTable): Ctrl+1 ... Ctrl+9, Ctrl+0 park the call in slot 1 ...
// 10, and Ctrl+T enters a transfer-target mode in which digits go into the
// number box only (no key tones), Enter transfers to the typed number and
// Escape leaves. Escape also gives up a park that has not been joined yet.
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

    // Parks the call in a slot (0 ... 9) with the checks of a drop; only in a call.
    void parkInSlot(int nSlot);
    // Ctrl+T: the number box takes the target; only in a call.
    void enterTargetMode();
    // A key while the mode lasts (no Ctrl, Alt or Meta, no Tab): digits and
    // Backspace edit the target, Enter transfers, Escape leaves, the rest is
    // dropped.
    void targetModeKey(const QKeyEvent &event);
    // A park is being set up (the caller on hold, line 1 dialling the slot).
    bool canGiveUpPark() const;
    void giveUpPark();

private:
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
