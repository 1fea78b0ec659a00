// The operator at the controls, offscreen: the dial / answer / hang-up
// button, Enter and Escape by call and transfer state, the keyboard's gate,
// editing the number, copy and paste, the toggle buttons, the mutes and
// sliders, the drop-down panels, the dial pad blocked from the start, the
// uptime label and the main timer that does not re-enter.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include "ActionBar.h"
#include "Catalogue.h"
#include "ConsoleTimers.h"
#include "DateTime.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "IntegratorFixture.h"
#include "OperatorFixture.h"
#include "KeyDispatcher.h"
#include "TelephonyController.h"
#include "TelephonyView.h"

namespace
{

// Prefix of the echoed text when balloon 6002 is shown; the table test only looks for this prefix,
// so the message text after it can change without breaking the test.
const char kBalloon6002[] = "MSG balloon-info 6002 - ";

// Takes the hint text from the catalogue, so the checks follow whatever the catalogue holds
// instead of a fixed string.
QString Placeholder()
{
    return CatalogueText(Cat::UI_cboTelephonyNumber_Placeholder);
}

}  // namespace

// ---------------------------------------------------------------- dial, answer, hang up

TEST_F(OperatorTest, DialHangupEnterAndEscapeByCallAndTransferState)
{
    start();
    // The four ways the operator acts: the dial/hang-up button, Return, Escape, and the separate
    // ringing reject button.
    enum TInput { CLICK, ENTER, ESCAPE, REJECT };
    // One case: the call and transfer state to set, whether the number box has the focus, the
    // input, and the result. The result is the exact list of telephone calls recorded and whether
    // the 6002 balloon appeared. An empty list with no balloon means the input must do nothing at
    // all.
    struct TRow {
        const char *name;
        TVaxSIPState_OPT state;
        TTransferState_OPT transfer;
        TInput input;
        bool boxFocused;
        QStringList calls;
        bool balloon;
    };
    // Every pass puts 20001 in the box first. So the idle click and idle Enter rows expect "Dial
    // 20001", while the busy and still-consulting rows expect no call and a balloon instead.
    const TRow rows[] = {
        {"in a call the button hangs up",
         STATE_INCALL,
         TRANSFER_NONE,
         CLICK,
         false,
         {"HangUp 0 0 0"},
         false},
        {"dialling the button cancels",
         STATE_DIALING,
         TRANSFER_NONE,
         CLICK,
         false,
         {"HangUp 0 1 0"},
         false},
        {"ringing the button answers",
         STATE_RINGING,
         TRANSFER_NONE,
         CLICK,
         false,
         {"Answer"},
         false},
        {"the caller gone, the button ends the consultation",
         STATE_ONLINE,
         TRANSFER_INCALL_A_ABORT,
         CLICK,
         false,
         {"Cancel"},
         false},
        {"idle the button dials the box",
         STATE_ONLINE,
         TRANSFER_NONE,
         CLICK,
         false,
         {"Dial 20001"},
         false},
        {"idle, still in a consultation: balloon",
         STATE_ONLINE,
         TRANSFER_INCALL,
         CLICK,
         false,
         {},
         true},
        {"far end busy: balloon", STATE_DIAL_BUSY, TRANSFER_NONE, CLICK, false, {}, true},
        {"consultation running: the button gives it up",
         STATE_INCALL,
         TRANSFER_DIALING,
         CLICK,
         false,
         {"Cancel"},
         false},
        {"unregistered: the button is off", STATE_OFFLINE, TRANSFER_NONE, CLICK, false, {}, false},
        {"idle, Enter anywhere dials",
         STATE_ONLINE,
         TRANSFER_NONE,
         ENTER,
         false,
         {"Dial 20001"},
         false},
        {"ringing, Enter in the box answers",
         STATE_RINGING,
         TRANSFER_NONE,
         ENTER,
         true,
         {"Answer"},
         false},
        {"ringing, Enter elsewhere answers too",
         STATE_RINGING,
         TRANSFER_NONE,
         ENTER,
         false,
         {"Answer"},
         false},
        {"in a call Enter does nothing", STATE_INCALL, TRANSFER_NONE, ENTER, true, {}, false},
        {"dialling Enter does nothing", STATE_DIALING, TRANSFER_NONE, ENTER, true, {}, false},
        {"the caller gone, Enter does nothing",
         STATE_ONLINE,
         TRANSFER_INCALL_A_ABORT,
         ENTER,
         true,
         {},
         false},
        {"ringing, Escape in the box rejects",
         STATE_RINGING,
         TRANSFER_NONE,
         ESCAPE,
         true,
         {"HangUp 0 0 1"},
         false},
        {"ringing, Escape elsewhere rejects too",
         STATE_RINGING,
         TRANSFER_NONE,
         ESCAPE,
         false,
         {"HangUp 0 0 1"},
         false},
        {"in a call Escape does nothing", STATE_INCALL, TRANSFER_NONE, ESCAPE, true, {}, false},
        {"ringing, the reject button rejects",
         STATE_RINGING,
         TRANSFER_NONE,
         REJECT,
         false,
         {"HangUp 0 0 1"},
         false},
    };
    // Each pass resets the number, the state and the focus, so no row depends on the one before
    // it. The call list is cleared only after these steps, so it holds just what the input itself
    // triggered.
    for (const TRow &row : rows) {
        setNumber(QStringLiteral("20001"));
        setState(row.state, row.transfer);
        if (row.boxFocused)
            window->focusNumberBoxAtEnd();
        else
            unfocus();
        telephone.calls.clear();
        // The echoed text is the output captured while the lambda runs; the balloon check searches
        // that text.
        const QString shown = echoed([&] {
            switch (row.input) {
                case CLICK:
                    click("imgTelephonyDialHangup");
                    break;
                case ENTER:
                    key(Qt::Key_Return);
                    break;
                case ESCAPE:
                    key(Qt::Key_Escape);
                    break;
                case REJECT:
                    click("imgTelephonyCallRingingReject");
                    break;
            }
        });
        // The whole list is compared, not just its presence, so order counts and nothing extra may
        // be sent. For example, Enter while ringing must give exactly one Answer.
        EXPECT_EQ(telephone.calls, row.calls) << row.name;
        EXPECT_EQ(shown.contains(QLatin1String(kBalloon6002)), row.balloon) << row.name;
    }
}

TEST_F(OperatorTest, RejectActsOnlyWhileRingingAndEscapeClosesThePanels)
{
    start();
    // After callUp the console is in a call, as the last check of this test confirms.
    callUp(QStringLiteral("5551234"));
    // The click handler is called directly, bypassing whether the button is shown or enabled. This
    // tests the handler's own state check: in a call it must record nothing.
    window->actionBar()->imgTelephonyCallRingingRejectClick();
    EXPECT_TRUE(telephone.calls.isEmpty());
    click("imgTelephonyDialPad");
    ASSERT_TRUE(find("pnlTelephonyDialPad")->isVisible());
    window->focusNumberBoxAtEnd();
    // Escape with a panel open closes the panel and must leave the call alone; the state stays in
    // a call.
    key(Qt::Key_Escape);
    EXPECT_FALSE(find("pnlTelephonyDialPad")->isVisible());
    EXPECT_EQ(tel().tSIPState, STATE_INCALL);
}

TEST_F(OperatorTest, TypedNumberIsDialledWithEnterAndTheCallHungUpWithTheButton)
{
    start();
    unfocus();
    // Typing while the focus is elsewhere moves the focus into the box, as the next check shows.
    type(QStringLiteral("20001"));
    EXPECT_TRUE(window->isNumberBoxFocused());
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("20001"));
    EXPECT_EQ(digits(), QStringLiteral("20001"));
    key(Qt::Key_Return);
    // The engine records each call by name. The Connect target must carry the typed number in a
    // SIP URI.
    EXPECT_EQ(engine.CountCalls(QStringLiteral("Connect")), 1);
    EXPECT_TRUE(engine.LastCall(QStringLiteral("Connect")).contains(QStringLiteral("sip:20001@")))
        << engine.LastCall(QStringLiteral("Connect")).toStdString();
    EXPECT_EQ(tel().tSIPState, STATE_DIALING);
    // Simulates the engine reporting the connection, which moves the state from dialling to in a
    // call.
    engine.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 40000);
    ASSERT_EQ(tel().tSIPState, STATE_INCALL);
    click("imgTelephonyDialHangup");
    EXPECT_EQ(engine.CountCalls(QStringLiteral("Disconnect")), 1);
    EXPECT_EQ(numberBox()->currentText(), Placeholder());
    // The hint is read from its start, however narrow the box.
    EXPECT_EQ(numberBox()->lineEdit()->cursorPosition(), 0);
}

TEST_F(OperatorTest, IncomingCallIsAnsweredWithEnterAndAnotherRejectedWithEscape)
{
    start();
    window->focusNumberBoxAtEnd();
    // Simulated incoming call: a call id, a display name, the caller's number, and two SIP URIs.
    engine.OnIncomingCall(QStringLiteral("call-1"), QStringLiteral("Maria"), QStringLiteral("3001"),
                          QStringLiteral("sip:3001@pbx.test:5060"),
                          QStringLiteral("sip:2001@pbx.test"));
    ASSERT_EQ(tel().tSIPState, STATE_RINGING);
    // isVisibleTo(window) asks about visibility relative to the window, so the check holds even if
    // the offscreen window is never shown.
    EXPECT_TRUE(image("imgTelephonyCallRingingReject")->isVisibleTo(window.get()));
    EXPECT_FALSE(image("imgTelephonyMicMute")->isVisibleTo(window.get()));
    // Return while ringing accepts the call through the engine, even though the focus is in the
    // number box.
    key(Qt::Key_Return);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("AcceptCall")), 1);
    engine.OnSuccessToConnect(0, QStringLiteral("127.0.0.1"), 40000);
    ASSERT_EQ(tel().tSIPState, STATE_INCALL);
    click("imgTelephonyDialHangup");
    // Hanging up returns the state to online, so the second incoming call starts from idle.
    ASSERT_EQ(tel().tSIPState, STATE_ONLINE);

    engine.OnIncomingCall(QStringLiteral("call-2"), QStringLiteral("João"), QStringLiteral("3002"),
                          QStringLiteral("sip:3002@pbx.test:5060"),
                          QStringLiteral("sip:2001@pbx.test"));
    ASSERT_EQ(tel().tSIPState, STATE_RINGING);
    window->focusNumberBoxAtEnd();
    // On failure, the whole engine call log is printed to show what was sent instead of
    // RejectCall.
    key(Qt::Key_Escape);
    EXPECT_EQ(engine.CountCalls(QStringLiteral("RejectCall")), 1)
        << engine.vCalls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tel().tSIPState, STATE_ONLINE);
}

// ---------------------------------------------------------------- the keyboard's gate

TEST_F(OperatorTest, EachDialCharacterLandsOnceAndOnlyWhenTheGateIsOpen)
{
    start();
    unfocus();
    // Main row, keypad, the two Shift characters; letters and the period are discarded.
    key(Qt::Key_1);
    key(Qt::Key_2, Qt::KeypadModifier);
    // The letter and the period fall between accepted characters and must leave no trace in either
    // the digits or the calls.
    type(QStringLiteral("a.#*"));
    EXPECT_EQ(digits(), QStringLiteral("12#*"));
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("12#*"));
    // Each accepted character sends exactly one SendDigit, in typing order.
    EXPECT_EQ(telephone.calls,
              (QStringList{"SendDigit 1", "SendDigit 2", "SendDigit #", "SendDigit *"}));

    // The pressed picture follows the key: # is the pound key, pressed while held.
    NuoImage *pound = image("imgTelephonyDPDPoundKey");
    // Press and release are sent separately, so the picture can be read while the key is held and
    // again after it is let go.
    QTest::keyPress(keyTarget(), Qt::Key_NumberSign, Qt::ShiftModifier);
    EXPECT_EQ(pound->item(), 5);
    QTest::keyRelease(keyTarget(), Qt::Key_NumberSign, Qt::ShiftModifier);
    EXPECT_EQ(pound->item(), 4);

    // A case where the gate is closed: arrange starts from an open gate and closes it one way.
    struct TRow {
        const char *name;
        std::function<void()> arrange;
    };
    QStackedWidget *pages = find<QStackedWidget>(QStringLiteral("pgcMain"));
    // A spare page added to the main stack so a row can switch away from the telephony tab. After
    // addWidget the stack owns it.
    auto *otherPage = new QWidget;
    pages->addWidget(otherPage);
    const TRow closed[] = {
        {"registering: the dial pad is blocked", [&] { setState(STATE_REGISTERING); }},
        {"another page is active", [&] { pages->setCurrentWidget(otherPage); }},
        {"in a call with the focus elsewhere",
         [&] {
             setState(STATE_INCALL);
             unfocus();
         }},
        {"ringing with the focus elsewhere",
         [&] {
             setState(STATE_RINGING);
             unfocus();
         }},
    };
    // Each pass first opens the gate (online, telephony tab current, number 77), then lets the row
    // close it. Typing 5, then Backspace and Delete, must leave 77 unchanged and send nothing.
    for (const TRow &row : closed) {
        setState(STATE_ONLINE);
        pages->setCurrentWidget(find(QStringLiteral("tabTelephony")));
        setNumber(QStringLiteral("77"));
        row.arrange();
        telephone.calls.clear();
        type(QStringLiteral("5"));
        key(Qt::Key_Backspace);
        key(Qt::Key_Delete);
        EXPECT_TRUE(telephone.calls.isEmpty()) << row.name;
        EXPECT_EQ(digits(), QStringLiteral("77")) << row.name;
    }
    // Puts the telephony tab back so the test ends on it.
    pages->setCurrentWidget(find(QStringLiteral("tabTelephony")));
}

TEST_F(OperatorTest, DuringACallDigitsGoOutAsKeyTonesOnlyFromTheNumberBox)
{
    start();
    callUp(QStringLiteral("5551234"));
    // Empties the number so the final check sees only digits typed during the call.
    setNumber(QString());
    unfocus();
    // In a call with the focus elsewhere, the digit sends no tone.
    type(QStringLiteral("9"));
    EXPECT_EQ(engine.CountCalls(QStringLiteral("DigitDTMF")), 0);
    // Clicking the edit gives it the focus. Each character typed then sends one tone: 9 and # give
    // a count of 2, and the last tone carries #.
    QTest::mouseClick(numberEdit(), Qt::LeftButton);
    type(QStringLiteral("9#"));
    EXPECT_EQ(engine.CountCalls(QStringLiteral("DigitDTMF")), 2);
    EXPECT_EQ(engine.LastCall(QStringLiteral("DigitDTMF")), QStringLiteral("DigitDTMF(0, #)"));
    // Held: the digit lands in the number, no tone goes out.
    click("imgTelephonyHold");
    ASSERT_TRUE(tel().bInHold);
    window->focusNumberBoxAtEnd();
    type(QStringLiteral("1"));
    EXPECT_EQ(engine.CountCalls(QStringLiteral("DigitDTMF")), 2);
    // The number holds every digit typed from the box: 9 and # from the call, and 1 typed while on
    // hold, which sent no tone.
    EXPECT_EQ(digits(), QStringLiteral("9#1"));
}

// ---------------------------------------------------------------- editing the number

TEST_F(OperatorTest, DeleteAndInsertFollowTheCaretAndTheSelection)
{
    start();
    // Starting from 12345, the caret or selection is set, one input is applied, and the resulting
    // number and caret are compared.
    struct TRow {
        const char *name;
        int caret;
        int selectionLength;  // selected from caret on
        std::function<void(OperatorTest &)> input;
        const char *number;
        int caretAfter;
    };
    auto backspace = [](OperatorTest &t) { t.key(Qt::Key_Backspace); };
    auto del = [](OperatorTest &t) { t.key(Qt::Key_Delete); };
    auto nine = [](OperatorTest &t) { t.type(QStringLiteral("9")); };
    // For example, backspace in the middle with the caret at 2 removes the 2, giving 1345 with the
    // caret at 1. A 9 over the selection from 1 of length 2 replaces 23, giving 1945 with the
    // caret after the 9 at 2.
    const TRow rows[] = {
        {"backspace at the end", 5, 0, backspace, "1234", 4},
        {"backspace at the start", 0, 0, backspace, "12345", 0},
        {"backspace in the middle", 2, 0, backspace, "1345", 1},
        {"delete at the start", 0, 0, del, "2345", 0},
        {"delete at the end", 5, 0, del, "12345", 5},
        {"delete in the middle", 2, 0, del, "1245", 2},
        {"backspace over a selection", 1, 2, backspace, "145", 1},
        {"delete over a selection", 1, 2, del, "145", 1},
        {"a digit replaces the selection", 1, 2, nine, "1945", 2},
        {"a digit goes in at the caret", 2, 0, nine, "129345", 3},
    };
    for (const TRow &row : rows) {
        // focusNumberBoxAtEnd puts the caret at the end. The row's caret or selection is then set
        // over it.
        setNumber(QStringLiteral("12345"));
        window->focusNumberBoxAtEnd();
        if (row.selectionLength > 0)
            numberEdit()->setSelection(row.caret, row.selectionLength);
        else
            numberEdit()->setCursorPosition(row.caret);
        row.input(*this);
        // Both the stored digits and the box text are checked, so the number and what is shown
        // must agree.
        EXPECT_EQ(digits(), QLatin1String(row.number)) << row.name;
        EXPECT_EQ(numberBox()->currentText(), QLatin1String(row.number)) << row.name;
        EXPECT_EQ(numberEdit()->cursorPosition(), row.caretAfter) << row.name;
    }

    // Deleting the last digit brings the placeholder back; the next digit starts a new number.
    setNumber(QStringLiteral("7"));
    window->focusNumberBoxAtEnd();
    key(Qt::Key_Backspace);
    EXPECT_EQ(numberBox()->currentText(), Placeholder());
    EXPECT_TRUE(digits().isEmpty());
    // A second Backspace on the empty number is harmless; the placeholder stays.
    key(Qt::Key_Backspace);
    EXPECT_EQ(numberBox()->currentText(), Placeholder());
    // The digit replaces the hint instead of being added after the hint text.
    type(QStringLiteral("8"));
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("8"));

    // A number picked from the list is the one the next digit goes into.
    TelephonyController::UpdateLastCalls(QStringLiteral("3003"), CALL_OUTGOING, false, false, false,
                                         false);
    numberBox()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the signal
    // is emitted by hand to run the box's handler.
    emit numberBox()->activated(0);
    EXPECT_EQ(digits(), QStringLiteral("3003"));
    window->focusNumberBoxAtEnd();
    type(QStringLiteral("1"));
    // The digit goes after the picked number, at the end where the focus call put the caret.
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("30031"));
}

TEST_F(OperatorTest, TheBoxIgnoresTypingAndShowsThePlaceholderWhenLeftEmpty)
{
    start();
    EXPECT_EQ(numberBox()->currentText(), Placeholder());
    // A click on the edit sets the focus flag and clears the hint, leaving the box empty.
    QTest::mouseClick(numberEdit(), Qt::LeftButton);
    EXPECT_TRUE(MyWindowComponentInfo.MyPanelTelephonyInfo.bIsFocusedcboNumber);
    EXPECT_TRUE(numberBox()->currentText().isEmpty());
    // Straight into the edit: letters, cut and undo change nothing.
    setNumber(QStringLiteral("123"));
    numberEdit()->selectAll();
    // Cut over the whole selection, then undo, then a letter: after all three, the box must still
    // read 123.
    QTest::keyClick(numberEdit(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(numberEdit(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(numberEdit(), 'q');
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("123"));
    // Blocked, the box is read-only and the keys stay the box's: still nothing.
    setState(STATE_OFFLINE);
    QTest::keyClick(numberEdit(), '4');
    EXPECT_EQ(numberBox()->currentText(), QStringLiteral("123"));
    // Back online with an empty number: moving the focus away clears the flag and brings the hint
    // back.
    setState(STATE_ONLINE);
    setNumber(QString());
    unfocus();
    EXPECT_FALSE(MyWindowComponentInfo.MyPanelTelephonyInfo.bIsFocusedcboNumber);
    EXPECT_EQ(numberBox()->currentText(), Placeholder());
}

TEST_F(OperatorTest, PasteSendsOnlyTheDialCharactersAndCopyTakesTheSelection)
{
    start();
    unfocus();
    // The text mixes digits, #, and characters that are not dialled. Only 1155551234#9 survives:
    // twelve characters, each sent as its own call.
    QApplication::clipboard()->setText(QStringLiteral("(11) 5555-1234 ramal #9."));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(digits(), QStringLiteral("1155551234#9"));
    EXPECT_EQ(telephone.calls.size(), 12);

    // No text on the clipboard: nothing.
    auto *picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    QApplication::clipboard()->setMimeData(picture);
    telephone.calls.clear();
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(telephone.calls.isEmpty());
    EXPECT_EQ(digits(), QStringLiteral("1155551234#9"));

    // Selects four characters from index 2 of 1155551234#9, which is 5555. Copying must leave the
    // number unchanged.
    numberEdit()->setSelection(2, 4);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("5555"));
    EXPECT_EQ(digits(), QStringLiteral("1155551234#9"));
}

TEST_F(OperatorTest, F1OpensTheProductSiteAndShortcutsHaveTheirOwnGate)
{
    start();
    QList<QUrl> opened;
    // openUrl is replaced so that F1 records the URL instead of opening a browser.
    window->keyboard()->openUrl = [&](const QUrl &url) { opened << url; };
    int parked = 0;
    // A Ctrl+1 shortcut behind the telephony page gate, which counts how often it runs.
    window->keyboard()->addShortcut(
        {Qt::Key_1, Qt::ControlModifier, KeyDispatcher::GATE_TELEPHONY_PAGE, [&] { ++parked; }});
    unfocus();
    key(Qt::Key_F1);
    EXPECT_EQ(opened, QList<QUrl>{KeyDispatcher::ProductSite()});
    // In a call with the focus elsewhere a page shortcut still acts; the digit does not.
    callUp(QStringLiteral("5551234"));
    unfocus();
    // In a call with the focus elsewhere, the shortcut runs but no digit 1 is sent.
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(parked, 1);
    EXPECT_TRUE(telephone.calls.isEmpty());
    // Registering closes the shortcut's gate, so a second Ctrl+1 leaves the count at 1.
    setState(STATE_REGISTERING);
    key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(parked, 1);
}

// The browser F1 starts is the desktop's, and keeps none of the console's
// sockets: left running, it would hold the SIP and RTP ports after the
// console ends, and the next console could not bind them.
TEST_F(OperatorTest, F1sBrowserKeepsNoneOfTheConsolesSockets)
{
    using namespace IntegratorTesting;
    start();
    QTemporaryDir dir;
    // A socket bound and held by this test process; the listing written during F1 must not show
    // it.
    const TLibrarySocket sipPort;
    ASSERT_TRUE(sipPort.bBound);
    const QString out = dir.filePath(QStringLiteral("files.txt"));
    // The stub desktop that F1 uses writes its listing to out. The test then waits, with 10000 as
    // WaitFor's limit, until the file ends with an "end" line.
    UseStubDesktop(dir.path(), WriteFileLister(dir.path(), out));
    unfocus();
    key(Qt::Key_F1);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(out).endsWith("end\n"); }, 10000));
    // On failure the whole listing is printed, to show which of the process's sockets was held.
    EXPECT_FALSE(ReadAll(out).contains(sipPort.AsListed())) << ReadAll(out).constData();
}

// ---------------------------------------------------------------- toggles, mutes, sliders

TEST_F(OperatorTest, ToggleButtonsShowTheirStateAndHoverOnlyWhileOff)
{
    start();
    callUp(QStringLiteral("5551234"));
    // A toggle: its picture item when off and when on, the flag it sets, and the engine call
    // expected on switching on. Auto answer has no engine call to check, hence null.
    struct TRow {
        const char *name;
        int normal;
        int on;
        bool TTelephonyInfo::*flag;
        const char *engineCall;
    };
    const TRow rows[] = {
        {"imgTelephonyAutoAnswer", 0, 1, &TTelephonyInfo::bInAutoAnswer, nullptr},
        {"imgTelephonyDND", 2, 3, &TTelephonyInfo::bInDND, "EnableDonotDisturb"},
        {"imgTelephonyHold", 4, 5, &TTelephonyInfo::bInHold, "HoldLine"},
        {"imgTelephonyRecord", 6, 7, &TTelephonyInfo::bInRec, "StartRecording"},
    };
    // Each pass switches the button on, checks the flag, the on picture and one engine call, then
    // switches it off and checks the hover pair.
    for (const TRow &row : rows) {
        NuoImage *button = image(row.name);
        click(row.name);
        EXPECT_TRUE(tel().*(row.flag)) << row.name;
        EXPECT_EQ(button->item(), row.on) << row.name;
        if (row.engineCall) {
            EXPECT_EQ(engine.CountCalls(QLatin1String(row.engineCall)), 1) << row.name;
        }
        // On: the pointer leaving keeps the state picture.
        emit button->left(button);
        EXPECT_EQ(button->item(), row.on) << row.name;
        click(row.name);
        EXPECT_FALSE(tel().*(row.flag)) << row.name;
        EXPECT_EQ(button->item(), row.normal) << row.name;
        emit button->entered(button);
        EXPECT_EQ(button->item(), row.on) << row.name;  // the hover picture is the state picture
        emit button->left(button);
        EXPECT_EQ(button->item(), row.normal) << row.name;
    }

    // A recording that cannot start: balloon 1004, the button stays off.
    engine.SetResult(QStringLiteral("StartRecording"), false);
    const QString shown = echoed([&] { click("imgTelephonyRecord"); });
    EXPECT_TRUE(shown.contains(QStringLiteral("MSG balloon-info 1004 - "))) << shown.toStdString();
    // The button keeps its off picture, 6, as in the table's record row.
    EXPECT_EQ(image("imgTelephonyRecord")->item(), 6);
}

TEST_F(OperatorTest, MuteSwitchesShowTheirPictureAndLockTheirSlider)
{
    start();
    // Opens the audio control panel so the mute switches and sliders can be reached.
    click("imgTelephonyAudioControl");
    // A mute switch with its slider, its off and muted pictures, its flag, and the audio row
    // number carried by SetVolume.
    struct TRow {
        const char *mute;
        const char *slider;
        int normal;
        int muted;
        bool TTelephonyInfo::*flag;
        int row;
    };
    const TRow rows[] = {
        {"imgTelephonyACMic", "barTelephonyACMic", 2, 3, &TTelephonyInfo::bInMicMute, AUDIO_MIC},
        {"imgTelephonyACSpk", "barTelephonyACSpk", 4, 5, &TTelephonyInfo::bInSpkMute, AUDIO_SPK},
        {"imgTelephonyACDTMF", "barTelephonyACDTMF", 6, 7, &TTelephonyInfo::bInDTMFMute,
         AUDIO_DTMF},
        {"imgTelephonyACRing", "barTelephonyACRing", 8, 9, &TTelephonyInfo::bInRingMute,
         AUDIO_RING},
    };
    for (const TRow &row : rows) {
        auto *slider = find<QSlider>(QLatin1String(row.slider));
        // Moving a slider to 7 sends SetVolume with that row and 7; it is the last call recorded.
        slider->setValue(7);
        EXPECT_EQ(telephone.calls.last(), QStringLiteral("SetVolume %1 7").arg(row.row))
            << row.mute;
        // Muting sets the flag, shows the muted picture and disables the slider; a second click
        // undoes all three.
        click(row.mute);
        EXPECT_TRUE(tel().*(row.flag)) << row.mute;
        EXPECT_EQ(image(row.mute)->item(), row.muted) << row.mute;
        EXPECT_FALSE(slider->isEnabled()) << row.mute;
        click(row.mute);
        EXPECT_FALSE(tel().*(row.flag)) << row.mute;
        EXPECT_EQ(image(row.mute)->item(), row.normal) << row.mute;
        EXPECT_TRUE(slider->isEnabled()) << row.mute;
    }
    // The volumes set before muting survive the mute round trip.
    EXPECT_EQ(tel().nSpkVol, 7);
    EXPECT_EQ(tel().nMicVol, 7);

    // The microphone switch of the action bar and the panel's are one.
    click("imgTelephonyMicMute");
    EXPECT_TRUE(tel().bInMicMute);
    EXPECT_EQ(image("imgTelephonyACMic")->item(), 3);
    EXPECT_EQ(image("imgTelephonyMicMute")->item(), 139);
    EXPECT_FALSE(find("barTelephonyACMic")->isEnabled());
    emit image("imgTelephonyMicMute")->left(image("imgTelephonyMicMute"));
    // While the switch is on, the pointer leaving keeps the on picture.
    EXPECT_EQ(image("imgTelephonyMicMute")->item(), 139);
    click("imgTelephonyACMic");
    EXPECT_FALSE(tel().bInMicMute);
    EXPECT_EQ(image("imgTelephonyMicMute")->item(), 138);
    EXPECT_TRUE(find("barTelephonyACMic")->isEnabled());
}

TEST_F(OperatorTest, OneDropDownPanelAtATimeAndVoiceMailOnlyWhileIdle)
{
    start();
    // Opening the dial pad closes the open audio panel and resets its button picture, so only one
    // panel is shown at a time.
    click("imgTelephonyAudioControl");
    EXPECT_TRUE(find("pnlTelephonyAudioControl")->isVisible());
    EXPECT_EQ(image("imgTelephonyAudioControl")->item(), 24);
    click("imgTelephonyDialPad");
    EXPECT_FALSE(find("pnlTelephonyAudioControl")->isVisible());
    EXPECT_EQ(image("imgTelephonyAudioControl")->item(), 22);
    EXPECT_TRUE(find("pnlTelephonyDialPad")->isVisible());
    EXPECT_EQ(image("imgTelephonyDialPad")->item(), 30);
    // A dial-pad key: the digit, the pressed picture under the pointer.
    NuoImage *five = image("imgTelephonyDPD5");
    // Hover shows one picture on the key, and leaving restores the other; the click between them
    // adds 5 to the number.
    emit five->entered(five);
    EXPECT_EQ(five->item(), 1);
    click("imgTelephonyDPD5");
    emit five->left(five);
    EXPECT_EQ(five->item(), 0);
    EXPECT_EQ(digits(), QStringLiteral("5"));
    click("imgTelephonyDialPad");
    EXPECT_FALSE(find("pnlTelephonyDialPad")->isVisible());
    EXPECT_EQ(image("imgTelephonyDialPad")->item(), 29);

    // Message waiting is set. During a call the voice mail button sends nothing and the flag stays
    // set.
    MyVoiceMailInfo.bIsMsgWaiting = true;
    callUp(QStringLiteral("5551234"));
    click("imgTelephonyVoiceMail");
    EXPECT_TRUE(telephone.calls.isEmpty());
    EXPECT_TRUE(MyVoiceMailInfo.bIsMsgWaiting);
    // After hanging up, the same click dials voice mail and clears the waiting flag.
    click("imgTelephonyDialHangup");
    telephone.calls.clear();
    click("imgTelephonyVoiceMail");
    EXPECT_EQ(telephone.calls, QStringList{QStringLiteral("Dial *736")});
    EXPECT_FALSE(MyVoiceMailInfo.bIsMsgWaiting);
}

TEST_F(OperatorTest, DialHangupHoverPicturesFollowTheState)
{
    // The idle pair of pictures (normal and hover) differs from the in-call pair. Offline, hover
    // keeps the idle normal picture.
    start();
    NuoImage *button = image("imgTelephonyDialHangup");
    emit button->entered(button);
    EXPECT_EQ(button->item(), 32);
    emit button->left(button);
    EXPECT_EQ(button->item(), 31);
    callUp(QStringLiteral("5551234"));
    emit button->entered(button);
    EXPECT_EQ(button->item(), 34);
    emit button->left(button);
    EXPECT_EQ(button->item(), 33);
    setState(STATE_OFFLINE);
    emit button->entered(button);
    EXPECT_EQ(button->item(), 31);  // disabled: the normal picture
}

// ---------------------------------------------------------------- start-up and timers

TEST_F(WindowTest, DialPadIsBlockedFromTheStartUntilSipRegisters)
{
    TelephonyCommandsAdapter adapter;
    // Telephone commands are forwarded to a local adapter for this test.
    telephone.forward = &adapter;
    MyAppControl.MyTelephonyInfo = TTelephonyInfo();  // STATE_NONE: SIP not started
    viewIsWindow = true;
    // The window is built after the state is reset, so the blocking seen here is the one at
    // start-up.
    build();
    EXPECT_TRUE(MyWindowComponentInfo.MyPanelTelephonyInfo.bDialPadBlocked);
    for (const char *name :
         {"imgTelephonyDPD1", "imgTelephonyDPDStar", "imgTelephonyDialHangup", "barTelephonyACMic"})
        EXPECT_FALSE(find(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(find<QComboBox>(QStringLiteral("cboTelephonyNumber"))->lineEdit()->isReadOnly());
    // No key reaches the number.
    QTest::keyClicks(window.get(), QStringLiteral("123"));
    EXPECT_TRUE(telephone.calls.isEmpty());
    // Clears the telephony view before the test ends.
    SetTelephonyView(nullptr);
}

TEST_F(WindowTest, UptimeCountsFromTheStartAndWrapsEvery24Hours)
{
    build();
    // The start time is set after build, so only ShowUptime's readings below depend on it.
    MyAppInfo.tStartAppTime = ToDateTime(QDateTime(QDate(2025, 12, 24), QTime(8, 0, 0)));
    struct TRow {
        QDateTime now;
        const char *shown;
    };
    // Now minus start: 0, then 1 h 2 min 3 s, then 25 h 1 min 2 s on the next day, which is shown
    // as 01:01:02 because the hours wrap every 24.
    const TRow rows[] = {
        {QDateTime(QDate(2025, 12, 24), QTime(8, 0, 0)), "00:00:00"},
        {QDateTime(QDate(2025, 12, 24), QTime(9, 2, 3)), "01:02:03"},
        {QDateTime(QDate(2025, 12, 25), QTime(9, 1, 2)), "01:01:02"},
    };
    for (const TRow &row : rows) {
        window->ShowUptime(ToDateTime(row.now));
        EXPECT_EQ(find<QLabel>(QStringLiteral("lblUserDurLastLogin"))->text(),
                  QLatin1String(row.shown));
    }
}

namespace
{

// A box shown by a duty of the main timer: was the timer running meanwhile?
class TimerWatchingPresenter : public RecordingPresenter
{
public:
    // The timers to sample; this must be set before any box is shown.
    ConsoleTimers *timers = nullptr;
    // One entry per box shown, in order.
    QList<bool> activeDuringBox;
    int showMessageBox(int kind, const QString &caption, const QString &text) override
    {
        // Records whether the main timer was running at the moment the box appears, then shows the
        // box as usual.
        activeDuringBox << timers->isMainTimerActive();
        return RecordingPresenter::showMessageBox(kind, caption, text);
    }
};

}  // namespace

TEST_F(WindowTest, MainTimerIsOffWhileADutyShowsABox)
{
    build();
    // The app is marked as running before the timers start.
    MyAppInfo.bIsRunning = true;
    ConsoleTimers timers(*window);
    TimerWatchingPresenter presenter;
    presenter.timers = &timers;
    SetMessagePresenter(&presenter);
    // NUOCONSOLE_NONINTERACTIVE is removed from the environment before the timers start and the
    // box is shown.
    qunsetenv("NUOCONSOLE_NONINTERACTIVE");
    ASSERT_TRUE(timers.Start());
    // The CTI reconnection fires at once and cannot start: box 0026.
    MyConfigInfo.MyConfigCTIManagerInfo.nServerReconnectTmr = 0;
    MyAppControl.MyCTIManagerInfo.bReconnecting = true;
    // Runs one tick of the main timer by hand.
    timers.tmrMainTimer();
    SetMessagePresenter(nullptr);
    // Exactly one box appeared, and the timer was off while it was shown.
    ASSERT_EQ(presenter.activeDuringBox, QList<bool>{false});
    EXPECT_TRUE(presenter.vBoxes.first().contains(QStringLiteral("0026")));
    // The timer runs again once the duty has returned.
    EXPECT_TRUE(timers.isMainTimerActive());
    // After Stop, a tick run by hand must not restart the timer.
    timers.Stop();
    timers.tmrMainTimer();
    EXPECT_FALSE(timers.isMainTimerActive());
    // Resets the global reconnecting flag so later tests do not see it.
    MyAppControl.MyCTIManagerInfo.bReconnecting = false;
}
