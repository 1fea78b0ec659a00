// The operator without the mouse, offscreen on the real window: the
// page-wide call keys by call state and focused control, keys left alone
// while a dialog is in front, Tab stops and Enter on a focused control, the
// focus coming back to the number box, hold ending with its call, and what
// a screen reader reads of the controls.
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "Catalogue.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "OperatorFixture.h"

namespace
{

enum TFocus { FOCUS_BOX, FOCUS_BUTTON, FOCUS_NONE };

const char *FocusName(TFocus focus)
{
    switch (focus) {
        case FOCUS_BOX:
            return "box";
        case FOCUS_BUTTON:
            return "record button";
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
            case FOCUS_NONE:
                unfocus();
                break;
        }
    }
};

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
