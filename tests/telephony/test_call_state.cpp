// The call state machine driven by engine events and operator actions: each
// row is a sequence of events and the state, engine calls, operator messages
// and display it must end with.
#include "TelephonyExpect.h"
#include "TelephonyFixture.h"

#include "TelephonyTimers.h"

#include <functional>

namespace {

using TScript = std::function<void(TelephonyTest &)>;

// One scripted scenario for the call state machine. It is run by EndsAsExpected after the fixture
// has created and registered the controller.
struct TSequence {
    const char *sName;
    TScript fnScript;
    // The value State() must report once the script has run.
    TVaxSIPState_OPT tFinalState;
    QStringList vEngineCalls;  // must appear in this order
    QStringList vNeverCalled;  // operations that must not be called
    QStringList vMessages;     // operator message codes, exactly these
    TScript fnCheck;           // further assertions, may be empty
};

void PrintTo(const TSequence &row, std::ostream *os)
{
    *os << row.sName;
}

// The number box's hint text. After a call ends or is rejected, the box must be back to it.
const QString kPlaceholder = QStringLiteral("Digite o número de destino");

// Each row names its test, scripts events and actions, and lists the state, engine calls and
// message codes it must end with.
std::vector<TSequence> Sequences()
{
    return {
        {"IncomingCallRingsAndFlashes",
         [](TelephonyTest &t) { t.IncomingCall("5551234"); },
         STATE_RINGING,
         {"IsLineBusy(0)"},
         {"RejectCall", "AcceptCall"},
         {},
         [](TelephonyTest &t) {
             // The caller text built for 5551234 appears in the caption, in the hint after its
             // prefix, in the tray and in a 5-second info balloon.
             EXPECT_EQ(t.view.sCaption, "Caller 5551234 5551234");
             EXPECT_EQ(t.view.sHint, "Chamando: Caller 5551234 5551234");
             EXPECT_EQ(t.view.sTrayCaller, "Caller 5551234 5551234");
             ASSERT_EQ(t.view.vBalloons.size(), 1);
             EXPECT_EQ(t.view.vBalloons[0].tType, MSG_TRAYINFO);
             EXPECT_EQ(t.view.vBalloons[0].sMessage, "Caller 5551234 5551234");
             EXPECT_EQ(t.view.vBalloons[0].nSeconds, 5);
             // While ringing, the reject button shows and the mic-mute button is hidden.
             EXPECT_TRUE(t.view.Visible(imgTelephonyCallRingingReject));
             EXPECT_FALSE(t.view.Visible(imgTelephonyMicMute));
             // The window flashes once and is raised from the tray once.
             EXPECT_EQ(t.view.nFlashOn, 1);
             EXPECT_EQ(t.view.nFromTray, 1);
             EXPECT_EQ(t.view.nPanelColour, CALL_PANEL_ACTIVE);
             // The ring plays once on device 1, which is the ring device "Ringer_Speaker" in the
             // default output list.
             EXPECT_EQ(t.Played("RingIn.wav"), 1);
             EXPECT_EQ(t.engine.LastCall("PlayerSetDevice"), "PlayerSetDevice(1)");
             EXPECT_EQ(MyAppControl.MyTelephonyInfo.tCallDirection, CALL_INCOMING);
             EXPECT_EQ(MyAppControl.MyTelephonyInfo.sNumber, "5551234");
         }},
        {"InviteDuringCallIsRejectedAndCallUntouched",
         [](TelephonyTest &t) {
             t.CallUp("5551234");
             // A second invite with its own call id is rejected by that id. The call that is up
             // keeps its number and caption and gets no Disconnect.
             t.IncomingCall("5559999", "call-2");
         },
         STATE_INCALL,
         {"Connect(0, sip:5551234@pbx.test, 0, 0)", "RejectCall(call-2)"},
         {"Disconnect"},
         {},
         [](TelephonyTest &t) {
             EXPECT_EQ(MyAppControl.MyTelephonyInfo.sNumber, "5551234");
             EXPECT_EQ(t.view.sCaption, "5551234");
         }},
        {"InviteWhileDialingIsRejected",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             t.IncomingCall("5559999", "call-2");
         },
         STATE_DIALING,
         {"RejectCall(call-2)"},
         {},
         {},
         {}},
        {"InviteWhileOfflineIsRejected",
         [](TelephonyTest &t) {
             // A failed registration leaves the phone offline, and an invite there is rejected.
             t.engine.OnFailToRegister();
             t.IncomingCall("5559999", "call-2");
         },
         STATE_OFFLINE,
         {"RejectCall(call-2)"},
         {},
         {},
         {}},
        {"InviteFromUnknownHostIsRejectedWhenChecked",
         [](TelephonyTest &t) {
             // With the host check on, the invite's From host evil.test differs from the proxy
             // pbx.test. It is rejected before the line is even asked whether it is busy.
             MyConfigInfo.bAvoidInvalidRequest = true;
             t.engine.OnIncomingCall("call-9", "Intruder", "666", "<sip:666@evil.test>",
                                     "<sip:2001@pbx.test>");
         },
         STATE_ONLINE,
         {"RejectCall(call-9)"},
         {"IsLineBusy"},
         {},
         {}},
        {"InviteFromProxyIsAcceptedWhenChecked",
         [](TelephonyTest &t) {
             // The same check passes an invite that comes from the proxy, so it rings.
             MyConfigInfo.bAvoidInvalidRequest = true;
             t.IncomingCall("5551234");
         },
         STATE_RINGING,
         {},
         {"RejectCall"},
         {},
         {}},
        {"AutoAnswerNeverShowsTheRejectButton",
         [](TelephonyTest &t) {
             // With auto answer toggled on, the invite is accepted at once. The ringing view,
             // reject button included, never appears.
             TelephonyController::SetAutoAnswer(TelephonyController::AUTOANSWER_TOGGLE);
             t.IncomingCall("5551234");
         },
         STATE_INCALL,
         {"AcceptCall(0, call-1, 0, 0)"},
         {"RejectCall"},
         {},
         [](TelephonyTest &t) {
             EXPECT_EQ(t.view.Count("ShowRinging(1)"), 0);
         }},
        {"AnsweredCallIsUpAndConnectKeepsIt",
         [](TelephonyTest &t) {
             t.IncomingCall("5551234");
             TelephonyController::Answer();
             // A connect event for the answered call keeps it up and ends the flashing once.
             t.Connected(0);
         },
         STATE_INCALL,
         {"AcceptCall(0, call-1, 0, 0)"},
         {"RejectCall", "Disconnect"},
         {},
         [](TelephonyTest &t) {
             EXPECT_EQ(t.view.sCaption, "Caller 5551234 5551234");
             EXPECT_FALSE(t.view.Visible(imgTelephonyCallRingingReject));
             EXPECT_EQ(t.view.nFlashOff, 1);
         }},
        {"CallerGivesUpIsAMissedCall",
         [](TelephonyTest &t) {
             t.IncomingCall("5551234");
             // The caller stopping the ring before an answer is a missed call. Its number stays in
             // the box, tops the last-calls list, and the caption returns to the idle one.
             t.engine.OnIncomingCallRingingStop("call-1");
         },
         STATE_ONLINE,
         {},
         {"RejectCall", "Disconnect"},
         {},
         [](TelephonyTest &t) {
             EXPECT_TRUE(MyAppControl.MyTelephonyInfo.bHasMissedCall);
             EXPECT_EQ(t.view.sNumberText, "5551234");
             EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], "5551234");
             EXPECT_EQ(t.view.sCaption, "Disponível");
         }},
        {"MissedCallFlagClearsWhenTheStateLeavesOnline",
         [](TelephonyTest &t) {
             t.IncomingCall("5551234");
             t.engine.OnIncomingCallRingingStop("call-1");
             ASSERT_TRUE(MyAppControl.MyTelephonyInfo.bHasMissedCall);
             // Dialling leaves the online state, and that clears the missed-call flag set just
             // before.
             TelephonyController::Dial("5550000");
         },
         STATE_DIALING,
         {},
         {},
         {},
         [](TelephonyTest &) { EXPECT_FALSE(MyAppControl.MyTelephonyInfo.bHasMissedCall); }},
        {"OperatorRejectsARingingCall",
         [](TelephonyTest &t) {
             t.IncomingCall("5551234");
             // A rejected hang-up of a ringing call sends RejectCall with its id, hides the reject
             // button and restores the hint.
             TelephonyController::HangUp(TelephonyController::HANGUP_REJECTED);
         },
         STATE_ONLINE,
         {"RejectCall(call-1)"},
         {"Disconnect"},
         {},
         [](TelephonyTest &t) {
             EXPECT_FALSE(t.view.Visible(imgTelephonyCallRingingReject));
             EXPECT_EQ(t.view.sNumberText, kPlaceholder);
         }},
        {"RegistrationWhileRingingGivesTheCallUp",
         [](TelephonyTest &t) {
             t.IncomingCall("5551234");
             // A registration success while ringing drops the call as missed and sends no
             // rejection.
             t.engine.OnSuccessToRegister();
         },
         STATE_ONLINE,
         {},
         {"RejectCall"},
         {},
         [](TelephonyTest &) { EXPECT_TRUE(MyAppControl.MyTelephonyInfo.bHasMissedCall); }},
        {"FarEndHangsUpWithBeepAndLastCall",
         [](TelephonyTest &t) {
             t.CallUp("5551234");
             // The sound left running by CallUp ends first. Otherwise the end-of-call beep would
             // be dropped by the one-sound-at-a-time rule.
             t.PlaybackEnds();
             t.Disconnected(0);
         },
         STATE_ONLINE,
         {"Disconnect(0)"},
         {},
         {},
         [](TelephonyTest &t) {
             EXPECT_EQ(t.Played("Beep.wav"), 1);
             EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], "5551234");
             EXPECT_EQ(t.view.sNumberText, kPlaceholder);
             // Going back online resets the shown duration, the start time and the direction.
             EXPECT_EQ(t.view.sDuration, "00:00:00");
             EXPECT_EQ(MyAppControl.MyTelephonyInfo.tCallStartTime, 0);
             EXPECT_EQ(MyAppControl.MyTelephonyInfo.tCallDirection, CALL_NONE);
         }},
        {"RingBackStartsOn180AndEndsOn183",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             // A 180 starts ring-back within the first tick, and a later 183 stops it. Through 12
             // more ticks there is no second play, and bPlayCalling is off.
             t.Provisional(180);
             t.OneSecondTicks(1);
             ASSERT_EQ(t.Played("RingOut.wav"), 1);
             t.Provisional(183);
             t.OneSecondTicks(12);
         },
         STATE_DIALING,
         {},
         {},
         {},
         [](TelephonyTest &t) {
             EXPECT_EQ(t.Played("RingOut.wav"), 1);
             EXPECT_FALSE(MyAppControl.MyTelephonyInfo.MyOutgoingCallInfo.bPlayCalling);
         }},
        {"RingBackRepeatsEverySixSecondsAfter180",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             t.Provisional(180);
             // Ring-back plays on tick 1 and next on tick 7, six seconds apart. After 1 + 5 ticks
             // there is still one play, and one more tick makes two.
             t.OneSecondTicks(1);
             EXPECT_EQ(t.Played("RingOut.wav"), 1);  // at once
             t.OneSecondTicks(5);
             EXPECT_EQ(t.Played("RingOut.wav"), 1);
             t.OneSecondTicks(1);
         },
         STATE_DIALING,
         {},
         {},
         {},
         [](TelephonyTest &t) { EXPECT_EQ(t.Played("RingOut.wav"), 2); }},
        {"A183AloneNeverStartsRingBack",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             // A 183 with no 180 before it never asks the player to play.
             t.Provisional(183);
             t.OneSecondTicks(12);
         },
         STATE_DIALING,
         {},
         {"PlayerPlay"},
         {},
         {}},
        {"A487WhileDialingIsACancelledCall",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             // A 487 cancels the dial: the line is disconnected, the phone goes online, and the
             // number heads the last-calls list.
             t.RequestFailure(487);
         },
         STATE_ONLINE,
         {"Connect(0, sip:5551234@pbx.test, 0, 0)", "Disconnect(0)"},
         {},
         {},
         [](TelephonyTest &) {
             EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], "5551234");
         }},
        {"A408WhileDialingStaysBusyForFiveTicks",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             // After a 408 the busy state lasts at least five ticks, showing the idle panel colour
             // and the hang-up picture, with no disconnect yet.
             t.RequestFailure(408);
             t.OneSecondTicks(5);
         },
         STATE_DIAL_BUSY,
         {},
         {"Disconnect"},
         {},
         [](TelephonyTest &t) {
             EXPECT_EQ(t.view.nPanelColour, CALL_PANEL_IDLE);
             EXPECT_EQ(t.view.nPicture, PICTURE_HANGUP);
         }},
        {"ABusyDialIsHungUpOnTheSixthTick",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             t.RequestFailure(486);
             // After a 486 the busy state ends on the sixth tick with a Disconnect and a return
             // online. The error count is zero.
             t.OneSecondTicks(6);
         },
         STATE_ONLINE,
         {"Disconnect(0)"},
         {},
         {},
         [](TelephonyTest &) { EXPECT_EQ(MyAppControl.MyTelephonyInfo.nErrorCount, 0); }},
        {"A480IsNoAnswer",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             // A 480 gives the no-answer state.
             t.RequestFailure(480);
         },
         STATE_DIAL_NOANSWER,
         {},
         {},
         {},
         {}},
        {"A404IsADialError",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             // A 404 gives the dial-error state.
             t.RequestFailure(404);
         },
         STATE_DIAL_ERROR,
         {},
         {},
         {},
         {}},
        {"A486DuringACallIsBusyToo",
         [](TelephonyTest &t) {
             t.CallUp();
             // A 486 arriving while a call is up is also treated as busy.
             t.RequestFailure(486);
         },
         STATE_DIAL_BUSY,
         {},
         {},
         {},
         {}},
        {"A603DeclineHangsUp",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             // A 603 decline disconnects the line and returns online.
             t.GeneralFailure(603);
         },
         STATE_ONLINE,
         {"Disconnect(0)"},
         {},
         {},
         {}},
        // The engine has given the line up: the dial fails, it never stays "dialling".
        {"OtherGeneralFailuresFailTheDial",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             t.GeneralFailure(600);
         },
         STATE_DIAL_ERROR,
         {},
         {},
         {},
         {}},
        {"ARedirectionOrServerFailureFailsTheDial",
         [](TelephonyTest &t) {
             TelephonyController::Dial("5551234");
             // Each handler is raised only when it is set. Either one must leave the dial failed
             // without a disconnect.
             if (t.engine.OnServerFailureResponse)
                 t.engine.OnServerFailureResponse(0, 503, "Service Unavailable");
             if (t.engine.OnRedirectionResponse)
                 t.engine.OnRedirectionResponse(0, 302, "Moved");
         },
         STATE_DIAL_ERROR,
         {},
         {"Disconnect"},
         {},
         {}},
        {"AFailureOnALineWithNoCallIsIgnored",
         [](TelephonyTest &t) {
             t.RequestFailure(486, 1);
             t.GeneralFailure(603, 1);
             t.RequestFailure(486, 0);
         },
         STATE_ONLINE,
         {},
         {"Disconnect", "CloseLine", "UnHoldLine"},
         {},
         {}},
        {"AConnectWhileIdleDropsTheLine",
         [](TelephonyTest &t) { t.Connected(0); },
         STATE_ONLINE,
         {"Disconnect(0)"},
         {},
         {},
         {}},
        {"ADisconnectWhileOnlineIsOnlyLogged",
         [](TelephonyTest &t) { t.Disconnected(0); },
         STATE_ONLINE,
         {},
         {"Disconnect"},
         {},
         {}},
        {"ADisconnectOfAnUnknownLineIsIgnored",
         [](TelephonyTest &t) {
             t.CallUp();
             t.Disconnected(1);
         },
         STATE_INCALL,
         {},
         {"Disconnect", "CloseLine"},
         {},
         {}},
        {"AConnectOfAnUnknownLineIsIgnored",
         [](TelephonyTest &t) {
             t.CallUp();
             t.Connected(1);
         },
         STATE_INCALL,
         {},
         {"Disconnect"},
         {},
         [](TelephonyTest &t) { EXPECT_EQ(t.TransferState(), TRANSFER_NONE); }},
        {"TryingToRegisterAlwaysRegisters",
         [](TelephonyTest &t) {
             t.CallUp();
             // A re-registration attempt always moves to registering, even during a call.
             t.engine.OnTryingToReRegister();
         },
         STATE_REGISTERING,
         {},
         {},
         {},
         [](TelephonyTest &t) { EXPECT_EQ(t.view.sCaption, "Registrando"); }},
        {"RegisteredDuringACallKeepsTheCall",
         [](TelephonyTest &t) {
             t.CallUp();
             // A registration success during a call keeps the in-call state.
             t.engine.OnSuccessToRegister();
         },
         STATE_INCALL,
         {},
         {},
         {},
         {}},
        {"FailToRegisterArmsTheRetry",
         [](TelephonyTest &t) {
             // With a keep-alive of 5 the retry timer is armed with an interval of 10. The number
             // box also turns read-only.
             MyConfigInfo.nKeepAliveTime = 5;
             t.engine.OnFailToRegister();
         },
         STATE_OFFLINE,
         {},
         {},
         {},
         [](TelephonyTest &t) {
             EXPECT_TRUE(MyMainTimer.MyControlTimer.bRetryRegisterEnabled);
             EXPECT_EQ(MyMainTimer.MyControlTimer.nRetryRegisterInterval, 10);
             EXPECT_EQ(t.view.sCaption, "Não Registrado");
             EXPECT_TRUE(t.view.ReadOnly(cboTelephonyNumber));
         }},
        {"FailToRegisterExDoesNotArmTheRetry",
         [](TelephonyTest &t) {
             // The failure variants with a code and the failed re-registration go offline without
             // arming the retry.
             t.engine.OnFailToRegisterEx(403, "Forbidden");
             t.engine.OnFailToReRegisterEx(403, "Forbidden");
             t.engine.OnFailToReRegister();
         },
         STATE_OFFLINE,
         {},
         {},
         {},
         [](TelephonyTest &) { EXPECT_FALSE(MyMainTimer.MyControlTimer.bRetryRegisterEnabled); }},
        {"FailToUnRegisterWhileOnlineGoesOffline",
         [](TelephonyTest &t) { t.engine.OnFailToUnRegister(); },
         STATE_OFFLINE,
         {},
         {},
         {},
         {}},
        {"FailToUnRegisterWhileClosingChangesNothing",
         [](TelephonyTest &t) {
             // A cleared running flag models the program closing. There a failed unregistration
             // leaves the state as it was. The flag is restored right after the event.
             MyAppInfo.bIsRunning = false;
             t.engine.OnFailToUnRegister();
             MyAppInfo.bIsRunning = true;
         },
         STATE_ONLINE,
         {},
         {},
         {},
         {}},
        {"Code32OnAnswerIsAMissedCallBalloonWithoutDialog",
         [](TelephonyTest &t) {
             t.IncomingCall("5551234");
             // SIPUA_CALL_GONE on AcceptCall means the caller is gone. The call counts as missed
             // and shows a 10-second error balloon with the MSG_1008 text and the number, but no
             // dialog.
             t.engine.SetResult("AcceptCall", false, SIPUA_CALL_GONE);
             TelephonyController::Answer();
         },
         STATE_ONLINE,
         {"AcceptCall(0, call-1, 0, 0)"},
         {"RejectCall"},
         {},
         [](TelephonyTest &t) {
             // The caller's balloon of the ringing, then the failure's.
             ASSERT_EQ(t.view.vBalloons.size(), 2);
             EXPECT_EQ(t.view.vBalloons[0].sMessage, "Caller 5551234 5551234");
             EXPECT_EQ(t.view.vBalloons[1].tType, MSG_TRAYERROR);
             EXPECT_EQ(t.view.vBalloons[1].sMessage,
                       TelephonyTest::Text(Cat::MSG_1008) + "5551234");
             EXPECT_EQ(t.view.vBalloons[1].nSeconds, 10);
             EXPECT_TRUE(MyAppControl.MyTelephonyInfo.bHasMissedCall);
         }},
        {"Code32OnRejectStillFreesThePhone",
         [](TelephonyTest &t) {
             t.IncomingCall("5551234");
             // A reject failing with the same code still frees the phone: the guard is cleared and
             // the ring never repeats. Otherwise a second RingIn would play by tick 6.
             t.engine.SetResult("RejectCall", false, SIPUA_CALL_GONE);
             TelephonyController::HangUp(TelephonyController::HANGUP_REJECTED);
         },
         STATE_ONLINE,
         {"RejectCall(call-1)"},
         {},
         {},
         [](TelephonyTest &t) {
             EXPECT_EQ(t.view.vBalloons.size(), 2);  // the ringing caller's, then the failure's
             EXPECT_FALSE(MyAppControl.MyTelephonyInfo.bInHangupProcess);
             t.OneSecondTicks(12);
             EXPECT_EQ(t.Played("RingIn.wav"), 1);  // no more ringing
         }},
        {"Code55ShowsTheGenericMessageWithItsCode",
         [](TelephonyTest &t) {
             // A Connect error code with no message of its own shows the generic 4030 text
             // followed by "(nErrorCode: 55)".
             t.engine.SetResult("Connect", false, 55);
             TelephonyController::Dial("5551234");
         },
         STATE_ONLINE,
         {},
         {},
         {"4030"},
         [](TelephonyTest &t) {
             ASSERT_EQ(t.presenter.vBoxes.size(), 1);
             EXPECT_EQ(t.presenter.vBoxes[0],
                       "1|" + TelephonyTest::Text(Cat::MSG_4030) + " (nErrorCode: 55)");
         }},
        {"ARefusedDisconnectLeavesTheCallAndShowsTheError",
         [](TelephonyTest &t) {
             t.CallUp();
             // When Disconnect is refused, the call stays up, message 4019 is shown and the
             // hang-up guard is cleared.
             t.engine.SetResult("Disconnect", false, SIPUA_CANNOT_CREATE_DISCONNECT, 1);
             TelephonyController::HangUp(TelephonyController::HANGUP_ENDED);
         },
         STATE_INCALL,
         {"Disconnect(0)"},
         {},
         {"4019"},
         [](TelephonyTest &) { EXPECT_FALSE(MyAppControl.MyTelephonyInfo.bInHangupProcess); }},
        {"DialWhileRegisteringAsksToRegister",
         [](TelephonyTest &t) {
             // Dialling while registering returns true. It asks the operator to wait for
             // registration (1002) and places no call.
             t.engine.OnTryingToRegister();
             EXPECT_TRUE(TelephonyController::Dial("5551234"));
         },
         STATE_REGISTERING,
         {},
         {"Connect"},
         {"1002"},
         {}},
        {"DialWithoutANumberIsRefused",
         [](TelephonyTest &) {
             // Blank and empty numbers are each refused with message 1003, and Dial returns false.
             EXPECT_FALSE(TelephonyController::Dial("  "));
             // The box showing its hint has no number to dial.
             EXPECT_FALSE(TelephonyController::Dial(QString()));
         },
         STATE_ONLINE,
         {},
         {"Connect"},
         {"1003", "1003"},
         {}},
        {"DialDuringACallDoesNothing",
         [](TelephonyTest &t) {
             t.CallUp("5551234");
             // Dialling during a call returns true but sends nothing: the only Connect is
             // CallUp's.
             EXPECT_TRUE(TelephonyController::Dial("5559999"));
         },
         STATE_INCALL,
         {},
         {},
         {},
         [](TelephonyTest &t) { EXPECT_EQ(t.engine.CountCalls("Connect"), 1); }},
        {"DialPlacesTheCallAtTheProxy",
         [](TelephonyTest &) { EXPECT_TRUE(TelephonyController::Dial(" 5551234 ")); },
         STATE_DIALING,
         {"Connect(0, sip:5551234@pbx.test, 0, 0)"},
         {},
         {},
         [](TelephonyTest &t) {
             // The spaces around the number are trimmed: the caption and the URI built at the
             // proxy show the bare 5551234.
             EXPECT_EQ(t.view.sCaption, "5551234");
             EXPECT_EQ(t.view.nPanelColour, CALL_PANEL_ACTIVE);
             EXPECT_EQ(MyAppControl.MyTelephonyInfo.tCallDirection, CALL_OUTGOING);
         }},
        {"ARefusedDialStaysOnline",
         [](TelephonyTest &t) {
             // An engine refusal of the URI keeps the phone online with message 4013, yet Dial
             // reports true.
             t.engine.SetResult("Connect", false, SIPUA_INVALID_URI);
             EXPECT_TRUE(TelephonyController::Dial("5551234"));
         },
         STATE_ONLINE,
         {},
         {},
         {"4013"},
         {}},
        {"ARingingCallRingsAgainEverySixTicks",
         [](TelephonyTest &t) {
             // The ring repeats every six ticks: plays at the invite, at tick 6 and at tick 12
             // make three.
             t.IncomingCall("5551234");
             t.OneSecondTicks(5);
             EXPECT_EQ(t.Played("RingIn.wav"), 1);
             t.OneSecondTicks(1);
             EXPECT_EQ(t.Played("RingIn.wav"), 2);
             t.OneSecondTicks(5);
             EXPECT_EQ(t.Played("RingIn.wav"), 2);
             t.OneSecondTicks(1);
         },
         STATE_RINGING,
         {},
         {},
         {},
         [](TelephonyTest &t) { EXPECT_EQ(t.Played("RingIn.wav"), 3); }},
        {"IncomingCallDuringTheBeepGetsNoRingUntilTheRepetition",
         [](TelephonyTest &t) {
             t.CallUp();
             t.PlaybackEnds();
             // The hang-up beep is still playing when the invite arrives, so the first ring is
             // dropped. Only the repetition, after the beep ends, plays.
             t.Disconnected(0);  // the beep starts and still plays
             t.IncomingCall("5559999", "call-2");
             EXPECT_EQ(t.Played("RingIn.wav"), 0);
             t.PlaybackEnds();
             t.OneSecondTicks(6);
         },
         STATE_RINGING,
         {},
         {},
         {},
         [](TelephonyTest &t) { EXPECT_EQ(t.Played("RingIn.wav"), 1); }},
    };
}

// Each sequence starts from a created, registered controller with cleared records.
class CallStateSequence : public TelephonyTest,
                          public ::testing::WithParamInterface<TSequence> {
protected:
    void SetUp() override
    {
        TelephonyTest::SetUp();
        CreateController();
    }
};

TEST_P(CallStateSequence, EndsAsExpected)
{
    const TSequence &row = GetParam();
    row.fnScript(*this);
    EXPECT_EQ(State(), row.tFinalState);
    // The listed engine calls must appear in this order, and other calls may come between them.
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, row.vEngineCalls));
    // No recorded call may start with any operation named in the row.
    EXPECT_TRUE(NeverCalled(engine.vCalls, row.vNeverCalled));
    // The operator's message codes must match the row exactly, order included.
    EXPECT_EQ(MessageCodes(), row.vMessages);
    // Every row must end with the hang-up guard released, whatever path it took.
    EXPECT_FALSE(MyAppControl.MyTelephonyInfo.bInHangupProcess);
    if (row.fnCheck)
        row.fnCheck(*this);
}

// Each instance is named after its row, so a failure shows the scenario name.
INSTANTIATE_TEST_SUITE_P(Telephony, CallStateSequence, ::testing::ValuesIn(Sequences()),
                         [](const ::testing::TestParamInfo<TSequence> &info) {
                             return std::string(info.param.sName);
                         });

// An engine that reports the end of a call from inside Disconnect, the way a
// stack processing its events during a tear-down would.
class ReentrantEngine : public TSIPUserAgentFake {
public:
    // The base records the Disconnect call. Then the disconnect and connect events for the same
    // line fire synchronously, before Disconnect returns to the hang-up code.
    bool Disconnect(int LineNo) override
    {
        const bool bOk = TSIPUserAgentFake::Disconnect(LineNo);
        Raise(OnDisconnectCall, LineNo);
        Raise(OnSuccessToConnect, LineNo, QStringLiteral("127.0.0.1"), 4000);
        return bOk;
    }
};

class HangupGuardTest : public TelephonyTest {};

//   operator            EngineAdapter::HangUp           engine
//      | HangUp()  -->     | guard set             |
//      |                   | Disconnect(0) ------> |
//      |                   | <-- OnDisconnectCall(0), OnSuccessToConnect(0)
//      |                   |   (only logged)       |
//      |                   | ONLINE, guard clear   |
TEST_F(HangupGuardTest, EventsDuringAHangUpAreOnlyLogged)
{
    ReentrantEngine reentrant;
    // The reentrant engine takes the default device lists so that the controller created on it
    // finds the same devices.
    reentrant.vInDevices = engine.vInDevices;
    reentrant.vOutDevices = engine.vOutDevices;
    // Log capture starts before Create so the handlers' lines go to the channel files.
    StartCapturingLogs();
    ASSERT_TRUE(TelephonyController::Create(&view, &reentrant));
    reentrant.OnSuccessToRegister();
    ASSERT_TRUE(TelephonyController::Dial("5551234"));
    reentrant.OnSuccessToConnect(0, "127.0.0.1", 4000);
    ASSERT_EQ(State(), STATE_INCALL);
    // Records are cleared so the Disconnect count covers only the hang-up.
    reentrant.Reset();

    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_EQ(reentrant.CountCalls("Disconnect"), 1);
    EXPECT_FALSE(MyAppControl.MyTelephonyInfo.bInHangupProcess);
    const QString log = LogText("SIP_");
    // Both events raised inside Disconnect are logged and skipped while the guard is set, so the
    // message appears twice.
    EXPECT_EQ(log.count("Error: we are in Hangup Process, avoid this event. State is 4."), 2)
        << log.toStdString();
    // The controller this test created on the reentrant engine is ended here.
    TelephonyController::Destroy();
}

TEST_F(HangupGuardTest, ANestedHangUpReturnsAtOnceAndChangesNothing)
{
    CreateController();
    CallUp();
    engine.Reset();
    // The guard is set by hand to stand for a hang-up already under way.
    MyAppControl.MyTelephonyInfo.bInHangupProcess = true;
    // A nested HangUp returns true at once, without a Disconnect or a state change.
    EXPECT_TRUE(Vax->HangUp(0, false));
    EXPECT_EQ(State(), STATE_INCALL);
    EXPECT_EQ(engine.CountCalls("Disconnect"), 0);
    // The guard is released again so it does not outlast the test.
    MyAppControl.MyTelephonyInfo.bInHangupProcess = false;
}

TEST_F(HangupGuardTest, AMissedCallHangUpSendsNothingAndGoesOnline)
{
    CreateController();
    IncomingCall("5551234");
    // A hang-up in missed-call mode sends neither a reject nor a disconnect, yet still returns the
    // phone online.
    EXPECT_TRUE(Vax->HangUp(0, true));
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"RejectCall", "Disconnect"}));
}

class EventLogTest : public TelephonyTest {};

TEST_F(EventLogTest, HandlersLogTheirArgumentsAndOddEvents)
{
    // Logs are captured from before creation so the validation channel sees Create.
    StartCapturingLogs();
    CreateController();
    Disconnected(0);      // while online
    Connected(0);         // while idle
    engine.OnTryingToRegister();
    const QString sip = LogText("SIP_");
    // Each handler logs its parameters between "Received Parameters(" and ")", one per line with
    // CRLF separators.
    EXPECT_TRUE(sip.contains("TVax.VaxSIPDisconnectCall: Received Parameters(\r\nLineNo: 0\r\n)"))
        << sip.toStdString();
    EXPECT_TRUE(sip.contains("Error: invalid state detected (1)."));
    EXPECT_TRUE(sip.contains("TVax.VaxSIPSuccessToConnect: Received Parameters(\r\nLineNo: 0\r\n"
                             "ToRTPIP: 127.0.0.1\r\nToRTPPort: 40000\r\n)"));
    // An event without parameters logs "Null" in their place.
    EXPECT_TRUE(sip.contains("TVax.VaxSIPTryingToRegister: Received Parameters(\r\nNull\r\n)"));
    const QString validate = LogText("VALIDATE_");
    // Creation and the state reached are written to the validation channel.
    EXPECT_TRUE(validate.contains("TValidateTelephony.Create: Initializing TValidateTelephony."));
    EXPECT_TRUE(validate.contains("State: STATE_REGISTERING (3)."));
}

}  // namespace
