// The operator without the mouse, offscreen on the real window: the key
// table's row for each key by call state and focused control, the
// page-wide call keys, keys left alone
// while a dialog is in front, Tab stops and Enter on a focused control, the
// focus coming back to the number box, hold ending with its call, and what
// a screen reader reads of the controls.
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "Catalogue.h"
#include "ExtensionFind.h"
#include "KeyDispatcher.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "OperatorFixture.h"

namespace
{

enum TFocus { FOCUS_BOX, FOCUS_BUTTON, FOCUS_CARD, FOCUS_FIND, FOCUS_NONE };

const char *FocusName(TFocus focus)
{
    switch (focus) {
        case FOCUS_BOX:
            return "box";
        case FOCUS_BUTTON:
            return "record button";
        case FOCUS_CARD:
            return "extension card";
        case FOCUS_FIND:
            return "find field";
        case FOCUS_NONE:
            return "nothing";
    }
    return "?";
}

}  // namespace

class KeyboardAccessTest : public OperatorTest
{
protected:
    void focus(TFocus where)
    {
        switch (where) {
            case FOCUS_BOX:
                window->focusNumberBoxAtEnd();
                break;
            case FOCUS_BUTTON:
                image("imgTelephonyRecord")->setFocus(Qt::TabFocusReason);
                break;
            case FOCUS_CARD:
                find("pnlPeer20001")->setFocus(Qt::TabFocusReason);
                break;
            case FOCUS_FIND:
                window->extensionFind()->open();
                break;
            case FOCUS_NONE:
                unfocus();
                break;
        }
    }
    // The row of the key table that would take the key now ("" = none).
    QString actionFor(int key, Qt::KeyboardModifiers modifiers, const QString &text) const
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        return window->keyboard()->actionFor(event);
    }
};

TEST_F(KeyboardAccessTest, EachKeyGoesToOneRowByCallStateAndFocus)
{
    startWithTransferActions();
    struct TRow {
        TVaxSIPState_OPT state;
        TTransferState_OPT transfer;
        int nLineC;  // line 1 of a consultation or park, -1 when none
        std::vector<TFocus> focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
        const char *action;  // "" = the focused control gets the key
    };
    const std::vector<TFocus> all{FOCUS_BOX, FOCUS_BUTTON, FOCUS_CARD, FOCUS_FIND, FOCUS_NONE};
    const std::vector<TFocus> notFind{FOCUS_BOX, FOCUS_BUTTON, FOCUS_CARD, FOCUS_NONE};
    const std::vector<TFocus> controls{FOCUS_BUTTON, FOCUS_CARD};
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const TRow rows[] = {
        // Ringing: Enter and Escape answer and reject wherever the focus is.
        {STATE_RINGING, TRANSFER_NONE, -1, all, Qt::Key_Return, none, "\r", "answer"},
        {STATE_RINGING, TRANSFER_NONE, -1, all, Qt::Key_Enter, Qt::KeypadModifier, "\r", "answer"},
        {STATE_RINGING, TRANSFER_NONE, -1, all, Qt::Key_Escape, none, "\x1b", "reject"},
        {STATE_RINGING, TRANSFER_NONE, -1, all, Qt::Key_F4, none, "", ""},
        // Idle.
        {STATE_ONLINE,
         TRANSFER_NONE,
         -1,
         {FOCUS_BOX, FOCUS_NONE},
         Qt::Key_Return,
         none,
         "\r",
         "call button"},
        {STATE_ONLINE, TRANSFER_NONE, -1, controls, Qt::Key_Return, none, "\r", ""},
        {STATE_ONLINE,
         TRANSFER_NONE,
         -1,
         {FOCUS_FIND},
         Qt::Key_Return,
         none,
         "\r",
         "find: take the selection"},
        {STATE_ONLINE, TRANSFER_NONE, -1, notFind, Qt::Key_5, none, "5", "dial character"},
        {STATE_ONLINE,
         TRANSFER_NONE,
         -1,
         {FOCUS_FIND},
         Qt::Key_5,
         none,
         "5",
         "find: the field's own key"},
        {STATE_ONLINE,
         TRANSFER_NONE,
         -1,
         {FOCUS_FIND},
         Qt::Key_A,
         none,
         "a",
         "find: the field's own key"},
        {STATE_ONLINE,
         TRANSFER_NONE,
         -1,
         {FOCUS_BOX},
         Qt::Key_A,
         none,
         "a",
         "dropped in the number box"},
        {STATE_ONLINE, TRANSFER_NONE, -1, notFind, Qt::Key_Backspace, none, "\b", "backspace"},
        {STATE_ONLINE, TRANSFER_NONE, -1, notFind, Qt::Key_Escape, none, "\x1b",
         "close the panels"},
        {STATE_ONLINE,
         TRANSFER_NONE,
         -1,
         {FOCUS_FIND},
         Qt::Key_Escape,
         none,
         "\x1b",
         "find: close"},
        {STATE_ONLINE, TRANSFER_NONE, -1, all, Qt::Key_F, ctrl, "\x06", "find"},
        {STATE_ONLINE, TRANSFER_NONE, -1, {FOCUS_FIND}, Qt::Key_Down, none, "", "find: next match"},
        {STATE_ONLINE, TRANSFER_NONE, -1, {FOCUS_BOX}, Qt::Key_Down, none, "", ""},
        {STATE_ONLINE, TRANSFER_NONE, -1, all, Qt::Key_F1, none, "", "help"},
        {STATE_ONLINE, TRANSFER_NONE, -1, {FOCUS_BOX}, Qt::Key_V, ctrl, "\x16", "paste"},
        {STATE_ONLINE, TRANSFER_NONE, -1, all, Qt::Key_F4, none, "", ""},
        {STATE_ONLINE, TRANSFER_NONE, -1, all, Qt::Key_F3, none, "", "mute"},
        {STATE_ONLINE, TRANSFER_NONE, -1, all, Qt::Key_F8, none, "", "dial pad"},
        {STATE_ONLINE, TRANSFER_NONE, -1, all, Qt::Key_F2, none, "", ""},
        // Dialling: F4 cancels, the dial keys act only in the box.
        {STATE_DIALING, TRANSFER_NONE, -1, all, Qt::Key_F4, none, "", "hang up"},
        {STATE_DIALING, TRANSFER_NONE, -1, {FOCUS_BOX}, Qt::Key_Return, none, "\r", "call button"},
        {STATE_DIALING, TRANSFER_NONE, -1, controls, Qt::Key_5, none, "5", ""},
        // In a call.
        {STATE_INCALL, TRANSFER_NONE, -1, all, Qt::Key_F4, none, "", "hang up"},
        {STATE_INCALL, TRANSFER_NONE, -1, all, Qt::Key_F2, none, "", "hold"},
        {STATE_INCALL, TRANSFER_NONE, -1, {FOCUS_BOX}, Qt::Key_5, none, "5", "dial character"},
        {STATE_INCALL, TRANSFER_NONE, -1, controls, Qt::Key_5, none, "5", ""},
        {STATE_INCALL, TRANSFER_NONE, -1, notFind, Qt::Key_5, ctrl, "5", "park"},
        {STATE_INCALL, TRANSFER_NONE, -1, notFind, Qt::Key_T, ctrl, "\x14", "transfer target mode"},
        {STATE_INCALL,
         TRANSFER_NONE,
         -1,
         {FOCUS_CARD},
         Qt::Key_Return,
         none,
         "\r",
         "transfer to the card"},
        {STATE_INCALL, TRANSFER_NONE, -1, {FOCUS_BUTTON}, Qt::Key_Return, none, "\r", ""},
        {STATE_INCALL,
         TRANSFER_NONE,
         -1,
         {FOCUS_BOX},
         Qt::Key_Escape,
         none,
         "\x1b",
         "close the panels"},
        {STATE_INCALL, TRANSFER_NONE, -1, controls, Qt::Key_Escape, none, "\x1b", ""},
        // A consultation or a park being set up: F4 and Escape give it up.
        {STATE_INCALL, TRANSFER_DIALING, 1, all, Qt::Key_F4, none, "", "hang up"},
        {STATE_INCALL, TRANSFER_DIALING, 1, notFind, Qt::Key_Escape, none, "\x1b",
         "give up the park"},
        {STATE_INCALL, TRANSFER_DIALING, 1, all, Qt::Key_F2, none, "", ""},
        {STATE_ONLINE, TRANSFER_INCALL_A_ABORT, 1, all, Qt::Key_F4, none, "", "hang up"},
    };
    for (const TRow &row : rows) {
        for (TFocus where : row.focus) {
            setState(row.state, row.transfer);
            tel().MyTransferCallInfo.nLineNumber = row.nLineC;
            focus(where);
            EXPECT_EQ(actionFor(row.key, row.modifiers, QString::fromLatin1(row.text)),
                      QLatin1String(row.action))
                << "state " << row.state << ", transfer " << row.transfer << ", key 0x" << std::hex
                << row.key << std::dec << ", focus on " << FocusName(where);
            window->extensionFind()->close();
        }
    }
    tel().MyTransferCallInfo.nLineNumber = -1;
}

TEST_F(KeyboardAccessTest, EscapeClosesThePanelsAndTheFindWhereverItIsPressed)
{
    startWithTransferActions();
    setState(STATE_ONLINE);
    // In the find field: the filter and the open drop-down panel both go.
    click("imgTelephonyDialPad");
    ASSERT_TRUE(find("pnlTelephonyDialPad")->isVisible());
    window->extensionFind()->open();
    QTest::keyClicks(window->extensionFind()->field(), QStringLiteral("2000"));
    ASSERT_TRUE(window->extensionFind()->isFiltering());
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->extensionFind()->isFiltering());
    EXPECT_FALSE(find("pnlTelephonyDialPad")->isVisible());
    // From the number box: the matches the find showed go too.
    window->extensionFind()->open();
    QTest::keyClicks(window->extensionFind()->field(), QStringLiteral("2000"));
    window->focusNumberBoxAtEnd();
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->extensionFind()->isFiltering());
    EXPECT_FALSE(find("pnlTelephonyUserFound")->isVisible());
}

TEST_F(KeyboardAccessTest, CallKeysWorkFromTheFindField)
{
    startWithTransferActions();
    callUp(QStringLiteral("5551234"));
    window->extensionFind()->open();
    ASSERT_EQ(window->focusWidget(), window->extensionFind()->field());
    key(Qt::Key_F2);
    EXPECT_TRUE(tel().bInHold);
    key(Qt::Key_F4);
    EXPECT_EQ(tel().tSIPState, STATE_ONLINE);
}

TEST_F(KeyboardAccessTest, CallKeysActWhateverHasTheFocus)
{
    start();
    struct TRow {
        TVaxSIPState_OPT state;
        TTransferState_OPT transfer;
        Qt::Key key;
        QStringList calls;
    };
    const TRow rows[] = {
        {STATE_RINGING, TRANSFER_NONE, Qt::Key_Return, {"Answer"}},
        {STATE_RINGING, TRANSFER_NONE, Qt::Key_Enter, {"Answer"}},
        {STATE_RINGING, TRANSFER_NONE, Qt::Key_Escape, {"HangUp 0 0 1"}},
        // F4 is no reject: the operator answers or rejects with Enter and Escape.
        {STATE_RINGING, TRANSFER_NONE, Qt::Key_F4, {}},
        {STATE_INCALL, TRANSFER_NONE, Qt::Key_F4, {"HangUp 0 0 0"}},
        {STATE_DIALING, TRANSFER_NONE, Qt::Key_F4, {"HangUp 0 1 0"}},
        // A consultation or a park being set up: the held caller comes back.
        {STATE_INCALL, TRANSFER_DIALING, Qt::Key_F4, {"Cancel"}},
        {STATE_INCALL, TRANSFER_INCALL, Qt::Key_F4, {"Cancel"}},
        {STATE_INCALL, TRANSFER_INCALL_C_ABORT, Qt::Key_F4, {"Cancel"}},
        {STATE_ONLINE, TRANSFER_INCALL_A_ABORT, Qt::Key_F4, {"Cancel"}},
        {STATE_ONLINE, TRANSFER_NONE, Qt::Key_F4, {}},
        {STATE_INCALL, TRANSFER_NONE, Qt::Key_F2, {"SetHold"}},
        {STATE_INCALL, TRANSFER_DIALING, Qt::Key_F2, {}},
        {STATE_ONLINE, TRANSFER_NONE, Qt::Key_F2, {}},
        {STATE_INCALL, TRANSFER_NONE, Qt::Key_F3, {"SetMute 0"}},
        {STATE_ONLINE, TRANSFER_NONE, Qt::Key_F3, {"SetMute 0"}},
        {STATE_INCALL, TRANSFER_NONE, Qt::Key_F5, {"SetRec"}},
        {STATE_ONLINE, TRANSFER_NONE, Qt::Key_F6, {"SetDoNotDisturb"}},
        {STATE_ONLINE, TRANSFER_NONE, Qt::Key_F7, {"SetAutoAnswer 0"}},
        // In a call Enter and Escape keep their old meaning: nothing here.
        {STATE_INCALL, TRANSFER_NONE, Qt::Key_Escape, {}},
    };
    for (const TRow &row : rows) {
        for (TFocus where : {FOCUS_BOX, FOCUS_BUTTON, FOCUS_NONE}) {
            // Enter on a focused button presses the button, not the call key.
            if (where == FOCUS_BUTTON && row.state != STATE_RINGING &&
                (row.key == Qt::Key_Return || row.key == Qt::Key_Enter))
                continue;
            setNumber(QString());
            setState(row.state, row.transfer);
            focus(where);
            telephone.calls.clear();
            echoed([&] { key(row.key); });
            EXPECT_EQ(telephone.calls, row.calls)
                << "state " << row.state << ", transfer " << row.transfer << ", key 0x"
                << std::hex << row.key << std::dec << ", focus on " << FocusName(where);
        }
    }
}

TEST_F(KeyboardAccessTest, KeysAreLeftAloneWhileADialogIsInFront)
{
    start();
    setState(STATE_RINGING);
    unfocus();
    QDialog dialog(window.get());
    dialog.setModal(true);
    auto *edit = new QLineEdit(&dialog);
    dialog.show();
    edit->setFocus();
    telephone.calls.clear();
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
        QTest::keyClick(edit, k);
    // Escape is the dialog's: it closes it and rejects no call.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(telephone.calls.isEmpty()) << telephone.calls.join(", ").toStdString();
    // Nor does a new state take the focus out of a dialog in front.
    dialog.show();
    edit->setFocus();
    setState(STATE_ONLINE);
    EXPECT_FALSE(window->isNumberBoxFocused());
}

TEST_F(KeyboardAccessTest, ButtonsAreTabStopsThatSpaceAndEnterPress)
{
    start();
    setState(STATE_ONLINE);
    window->focusNumberBoxAtEnd();
    // Tab from the number box reaches the action bar, left to right.
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        order << window->focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{"imgTelephonyDialPad", "imgTelephonyDialHangup",
                                  "imgTelephonyMicMute", "imgTelephonyAutoAnswer"}));
    // Five more buttons, then the first extension card; a click's action on Enter.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(window->focusWidget()->objectName(), QStringLiteral("pnlPeer20001"));
    MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vPeerList.writable(20001).nPeerState =
        PEER_STATE_AVAILABLE;
    telephone.calls.clear();
    echoed([&] { key(Qt::Key_Return); });
    EXPECT_EQ(telephone.calls, QStringList{"Dial 20001"});
    setState(STATE_ONLINE);
    telephone.calls.clear();
    image("imgTelephonyDND")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    image("imgTelephonyRecord")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_EQ(telephone.calls, (QStringList{"SetDoNotDisturb", "SetRec"}));
    // A digit still goes into the number box.
    type(QStringLiteral("7"));
    EXPECT_TRUE(window->isNumberBoxFocused());
    EXPECT_EQ(digits(), QStringLiteral("7"));
}

TEST_F(KeyboardAccessTest, FocusComesBackToTheBoxOnRingingAndWhenTheCallEnds)
{
    start();
    image("imgTelephonyHold")->setFocus(Qt::TabFocusReason);
    engine.OnIncomingCall(QStringLiteral("call-1"), QStringLiteral("Maria"), QStringLiteral("3001"),
                          QStringLiteral("sip:3001@pbx.test:5060"),
                          QStringLiteral("sip:2001@pbx.test"));
    ASSERT_EQ(tel().tSIPState, STATE_RINGING);
    EXPECT_TRUE(window->isNumberBoxFocused());
    key(Qt::Key_Return);
    engine.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 40000);
    ASSERT_EQ(tel().tSIPState, STATE_INCALL);
    image("imgTelephonyHold")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_F4);
    ASSERT_EQ(tel().tSIPState, STATE_ONLINE);
    EXPECT_TRUE(window->isNumberBoxFocused());
}

TEST_F(KeyboardAccessTest, HoldEndsWithItsCall)
{
    start();
    callUp(QStringLiteral("5551234"));
    key(Qt::Key_F2);
    ASSERT_TRUE(tel().bInHold);
    NuoImage *hold = image("imgTelephonyHold");
    EXPECT_EQ(hold->accessibleDescription(), CatalogueText(Cat::UI_A11Y_ON));
    const int onPicture = hold->item();
    key(Qt::Key_F4);
    ASSERT_EQ(tel().tSIPState, STATE_ONLINE);
    EXPECT_FALSE(tel().bInHold);
    EXPECT_NE(hold->item(), onPicture);
    EXPECT_EQ(hold->accessibleDescription(), CatalogueText(Cat::UI_A11Y_OFF));
    // The next call's first press holds it.
    callUp(QStringLiteral("5551234"));
    engine.vCalls.clear();
    key(Qt::Key_F2);
    EXPECT_TRUE(tel().bInHold);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("HoldLine")), 1)
        << engine.vCalls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(KeyboardAccessTest, ScreenReadersSeeNamedButtonsAndTheCaller)
{
    start();
    for (const char *name :
         {"imgTelephonyDialPad", "imgTelephonyDialHangup", "imgTelephonyMicMute",
          "imgTelephonyAutoAnswer", "imgTelephonyDND", "imgTelephonyHold", "imgTelephonyRecord",
          "imgTelephonyVoiceMail", "imgTelephonyAudioControl", "imgTelephonyCallRingingReject"}) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(image(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->role(), QAccessible::Button) << name;
        EXPECT_TRUE(button->state().focusable) << name;
        EXPECT_FALSE(button->text(QAccessible::Name).isEmpty()) << name;
        ASSERT_NE(button->actionInterface(), nullptr) << name;
    }
    EXPECT_EQ(image("imgTelephonyHold")->accessibleName(),
              CatalogueText(Cat::UI_imgTelephonyHold_Hint));
    engine.OnIncomingCall(QStringLiteral("call-1"), QStringLiteral("Maria"), QStringLiteral("3001"),
                          QStringLiteral("sip:3001@pbx.test:5060"),
                          QStringLiteral("sip:2001@pbx.test"));
    ASSERT_EQ(tel().tSIPState, STATE_RINGING);
    QAccessibleInterface *panel =
        QAccessible::queryAccessibleInterface(find("pnlTelephonyCurrentCall"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(QAccessible::Name), CatalogueText(Cat::UI_A11Y_CURRENT_CALL));
    EXPECT_TRUE(panel->text(QAccessible::Description).contains(QLatin1String("3001")))
        << panel->text(QAccessible::Description).toStdString();
}

TEST_F(KeyboardAccessTest, ScreenReadersHearStateChangesButNotTheTickingClock)
{
    // Offscreen Qt has no accessibility bridge, so no event is seen here:
    // what is checked is what decides them. A label with an accessible name
    // of its own sends no NameChanged when its text changes; an alert goes
    // out with the current-call panel's description.
    start();
    QWidget *panel = find("pnlTelephonyCurrentCall");
    auto *duration = find<QLabel>(QStringLiteral("lblTelephonyCurrentCallDuration"));
    ASSERT_NE(duration, nullptr);
    callUp(QStringLiteral("5551234"));
    for (const char *tick : {"00:00:01", "00:00:02", "00:00:03"})
        window->SetCallDuration(QLatin1String(tick));
    EXPECT_EQ(duration->text(), QStringLiteral("00:00:03"));
    EXPECT_EQ(duration->accessibleName(), CatalogueText(Cat::UI_A11Y_CALL_DURATION));
    EXPECT_TRUE(duration->accessibleDescription().isEmpty());
    // Read on demand: the name and the time shown now.
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(duration);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name),
              CatalogueText(Cat::UI_A11Y_CALL_DURATION) + QStringLiteral(" 00:00:03"));
    EXPECT_EQ(label->text(QAccessible::Value), QStringLiteral("00:00:03"));
    window->SetCallDuration(QStringLiteral("00:00:04"));
    EXPECT_TRUE(label->text(QAccessible::Name).endsWith(QLatin1String("00:00:04")));

    // A refused transfer is announced, after the state it leaves.
    engine.OnFailToTransfer(0, 403, QStringLiteral("Forbidden"));
    EXPECT_EQ(panel->accessibleDescription(), CatalogueText(Cat::UI_A11Y_TRANSFER_FAILED));
    // So is the end of the call.
    key(Qt::Key_F4);
    ASSERT_EQ(tel().tSIPState, STATE_ONLINE);
    EXPECT_EQ(panel->accessibleDescription(), CatalogueText(Cat::UI_A11Y_CALL_ENDED));
}
