// TelephonyController: the number box and last calls, where requests may come
// from, the proxy choice and account check at start, and what each state
// shows on the call display, the controls and the status bar.
#include "TelephonyExpect.h"
#include "TelephonyFixture.h"

#include "TelephonyStatusBar.h"

namespace {

class ControllerTest : public TelephonyTest {};

TEST_F(ControllerTest, HangingUpTheSameNumberTwiceKeepsOneEntry)
{
    CreateController();
    for (int i = 0; i < 2; ++i) {
        CallUp("5551234");
        TelephonyController::HangUp(TelephonyController::HANGUP_ENDED);
    }
    const auto &vLastCalls = MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls;
    EXPECT_EQ(vLastCalls[0], "5551234");
    EXPECT_TRUE(vLastCalls[1].isEmpty());
    EXPECT_EQ(view.vItems, QStringList{"5551234"});
}

TEST_F(ControllerTest, ATwelfthNumberDropsTheOldestAndOlderDuplicatesStay)
{
    CreateController();
    for (int i = 1; i <= 12; ++i)
        TelephonyController::UpdateLastCalls(QString::number(5550000 + (i == 12 ? 1 : i)),
                                            CALL_OUTGOING, false, false, false, false);
    const auto &vLastCalls = MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls;
    EXPECT_EQ(vLastCalls[0], "5550001");  // the twelfth, a repeat of the first
    EXPECT_EQ(vLastCalls[1], "5550011");
    EXPECT_EQ(vLastCalls[10], "5550002");  // 5550001's first entry dropped off the end
    EXPECT_EQ(view.vItems.size(), 11);
}

TEST_F(ControllerTest, BlankNumbersAndThePlaceholderNeverEnterTheList)
{
    CreateController();
    TelephonyController::UpdateLastCalls("  ", CALL_NONE, false, false, false, false);
    TelephonyController::UpdateLastCalls(Text(Cat::UI_cboTelephonyNumber_Placeholder), CALL_NONE,
                                        false, false, false, false);
    EXPECT_TRUE(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0].isEmpty());
    EXPECT_EQ(view.Count("SetNumberItems"), 0);
    // Filling only (window set-up) lists what is stored.
    MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[3] = "2002";
    TelephonyController::UpdateLastCalls("", CALL_NONE, false, false, false, true);
    EXPECT_EQ(view.vItems, QStringList{"2002"});
}

struct TDigitCase {
    const char *sName;
    bool bInCall;
    QString sBox;
    QString sDigits;
    int nCaret;
    int nSelection;
    QString sExpected;
    int nExpectedCaret;
};

void PrintTo(const TDigitCase &row, std::ostream *os)
{
    *os << row.sName;
}

class DigitEntry : public TelephonyTest, public ::testing::WithParamInterface<TDigitCase> {};

TEST_P(DigitEntry, LandsInTheNumber)
{
    const TDigitCase &row = GetParam();
    CreateController();
    if (row.bInCall)
        CallUp("5551234");
    TelephonyController::ShowNumber(row.sBox);
    view.nCaret = row.nCaret;
    view.nSelection = row.nSelection;
    MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits = row.sDigits;
    EXPECT_TRUE(TelephonyController::SendDigit("9"));
    EXPECT_EQ(view.sNumberText, row.sExpected);
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits, row.sExpected);
    EXPECT_EQ(view.nCaret, row.nExpectedCaret);
}

INSTANTIATE_TEST_SUITE_P(
    Telephony, DigitEntry,
    ::testing::Values(
        // The box shows its hint: no number.
        TDigitCase{"PlaceholderIsReplaced", false, "", "", 3, 0, "9", 1},
        TDigitCase{"InsertedAtTheCaret", false, "1234", "1234", 2, 0, "12934", 3},
        TDigitCase{"SelectionIsReplaced", false, "1234", "1234", 1, 2, "194", 2},
        TDigitCase{"AppendedDuringACall", true, "1234", "1234", 1, 2, "12349", 5}),
    [](const ::testing::TestParamInfo<TDigitCase> &info) {
        return std::string(info.param.sName);
    });

TEST_F(ControllerTest, DigitsStopAfterFiftyOne)
{
    CreateController();
    const QString sLong(51, QLatin1Char('1'));
    TelephonyController::ShowNumber(sLong);
    MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits = sLong;
    EXPECT_TRUE(TelephonyController::SendDigit("9"));
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.sDigits, sLong);
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"DigitDTMF"}));
}

struct TFromCase {
    const char *sName;
    QString sFromURI;
    bool bAccepted;
};

void PrintTo(const TFromCase &row, std::ostream *os)
{
    *os << row.sName;
}

class FromURI : public TelephonyTest, public ::testing::WithParamInterface<TFromCase> {};

TEST_P(FromURI, IsCheckedAgainstTheTwoProxies)
{
    EXPECT_EQ(TelephonyController::ValidateFromURI(GetParam().sFromURI), GetParam().bAccepted);
}

INSTANTIATE_TEST_SUITE_P(
    Telephony, FromURI,
    ::testing::Values(
        TFromCase{"MainProxyWithPort", "\"Ana\" <sip:2001@pbx.test:5060>", true},
        TFromCase{"MainProxyWithoutPort", "<sip:2001@pbx.test>", true},
        TFromCase{"AlternativeProxy", "<sip:2001@backup.test:5060>", true},
        TFromCase{"SchemeInOtherCase", "<SIP:2001@pbx.test>", true},
        TFromCase{"HostInOtherCase", "<sip:2001@BACKUP.test>", false},
        TFromCase{"WithATag", "<sip:2001@pbx.test>;tag=abc", true},
        TFromCase{"OtherHost", "<sip:2001@evil.test:5060>", false},
        TFromCase{"BareURIAsTheEngineGivesIt", "sip:2001@pbx.test:5060", true},
        TFromCase{"BareURIOfAnotherHost", "sip:2001@evil.test", false},
        TFromCase{"NotASipURI", "tel:2001", false},
        TFromCase{"NoUserPart", "<sip:pbx.test>", false},
        TFromCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<TFromCase> &info) {
        return std::string(info.param.sName);
    });

TEST_F(ControllerTest, AnEmptyHostNeverMatchesAnUnsetAlternativeProxy)
{
    MyConfigInfo.sSIPProxy2.clear();
    EXPECT_FALSE(TelephonyController::ValidateFromURI("<sip:2001@>"));
    EXPECT_FALSE(TelephonyController::ValidateFromURI("<sip:2001>"));
}

TEST_F(ControllerTest, AProxyConfiguredWithItsPortStillMatchesItsHost)
{
    MyConfigInfo.sSIPProxy1 = "127.0.0.1:5070";
    MyConfigInfo.sSIPProxy2 = "backup.test:5080";
    EXPECT_TRUE(TelephonyController::ValidateFromURI("<sip:5551234@127.0.0.1:40000>;tag=1"));
    EXPECT_TRUE(TelephonyController::ValidateFromURI("sip:2001@backup.test"));
    EXPECT_FALSE(TelephonyController::ValidateFromURI("<sip:2001@127.0.0.2:5070>"));
    EXPECT_FALSE(TelephonyController::ValidateFromURI("<sip:2001@5070>"));
}

TEST_F(ControllerTest, ChoosingTheAlternativeProxySendsEveryCallThere)
{
    MyConfigInfo.bAlternativeProxy = true;
    MyConfigInfo.sSIPProxyAlias1 = "Office";
    presenter.nChoiceAnswer = 1;
    CreateController();
    EXPECT_EQ(presenter.vChoices, QStringList{"ONDE ESTOU ?|Office|backup.test"});
    EXPECT_EQ(MyConfigInfo.sSIPProxyDefault, "backup.test");
    EXPECT_FALSE(MyAppInfo.bUsingMainProxy);
    TelephonyController::Dial("5551234");
    EXPECT_EQ(engine.LastCall("Connect"), "Connect(0, sip:5551234@backup.test, 0, 0)");
}

TEST_F(ControllerTest, ClosingTheProxyChoiceKeepsTheMainProxy)
{
    MyConfigInfo.bAlternativeProxy = true;
    presenter.nChoiceAnswer = -1;
    CreateController();
    EXPECT_EQ(MyConfigInfo.sSIPProxyDefault, "pbx.test");
    EXPECT_TRUE(MyAppInfo.bUsingMainProxy);
}

TEST_F(ControllerTest, NoChoiceWithoutAnAlternativeProxy)
{
    MyConfigInfo.bAlternativeProxy = true;
    MyConfigInfo.sSIPProxy2 = "  ";
    CreateController();
    EXPECT_TRUE(presenter.vChoices.isEmpty());
    EXPECT_EQ(MyConfigInfo.sSIPProxyDefault, "pbx.test");
}

struct TDialogCase {
    const char *sName;
    int nResult;
    bool bRestarts;
    bool bSaves;
};

void PrintTo(const TDialogCase &row, std::ostream *os)
{
    *os << row.sName;
}

class IncompleteAccount : public TelephonyTest, public ::testing::WithParamInterface<TDialogCase> {};

TEST_P(IncompleteAccount, OpensTheConfigurationDialog)
{
    const TDialogCase &row = GetParam();
    MyConfigInfo.sAuthPassword = " ";
    int nDialogs = 0, nSaves = 0;
    TTelephonyHooks hooks = TelephonyHooks();
    hooks.ShowConfigurationDialog = [&] {
        ++nDialogs;
        return row.nResult;
    };
    hooks.SaveConfig = [&] {
        ++nSaves;
        return true;
    };
    SetTelephonyHooks(hooks);
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    EXPECT_EQ(MessageCodes(), QStringList{"0007"});
    EXPECT_EQ(presenter.vBoxes[0].left(2), "0|");
    EXPECT_EQ(nDialogs, 1);
    EXPECT_EQ(nSaves, row.bSaves ? 1 : 0);
    EXPECT_EQ(engine.CountCalls("InitializeEx"), row.bRestarts ? 1 : 0);
    EXPECT_EQ(view.sOperatorName, "(2001) Operator");
}

INSTANTIATE_TEST_SUITE_P(Telephony, IncompleteAccount,
                         ::testing::Values(TDialogCase{"SettingsChanged", 14, true, true},
                                           TDialogCase{"Ok", 1, true, true},
                                           TDialogCase{"OnlyDevicesChanged", 6, false, true},
                                           TDialogCase{"Cancelled", 2, false, false}),
                         [](const ::testing::TestParamInfo<TDialogCase> &info) {
                             return std::string(info.param.sName);
                         });

TEST_F(ControllerTest, AStartUpErrorSkipsTheStackButStillResets)
{
    MyAppInfo.bForceAppTerminate = true;
    MyAppControl.MyTelephonyInfo.bInRec = true;
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    EXPECT_TRUE(engine.vCalls.isEmpty());
    EXPECT_FALSE(MyAppControl.MyTelephonyInfo.bInRec);
    MyAppInfo.bForceAppTerminate = false;
}

TEST_F(ControllerTest, NoEngineEndsTheApplication)
{
    int nEnds = 0;
    TTelephonyHooks hooks = TelephonyHooks();
    hooks.RequestAppEnd = [&] { ++nEnds; };
    SetTelephonyHooks(hooks);
    EXPECT_FALSE(TelephonyController::Create(&view, nullptr));
    EXPECT_EQ(MessageCodes(), QStringList{"0010"});
    EXPECT_EQ(nEnds, 1);
}

TEST_F(ControllerTest, StartingCallsTheNotifyQueueSetUp)
{
    int nStarts = 0;
    TTelephonyHooks hooks = TelephonyHooks();
    hooks.StartNotifyQueue = [&] { ++nStarts; };
    SetTelephonyHooks(hooks);
    CreateController();
    EXPECT_EQ(nStarts, 1);
}

TEST_F(ControllerTest, AnswerHandsTheCallerToTheIntegrator)
{
    QStringList handed;
    TTelephonyHooks hooks = TelephonyHooks();
    hooks.Integrator = [&](const QString &text) {
        handed << text;
        return false;
    };
    SetTelephonyHooks(hooks);
    CreateController();
    IncomingCall("5551234");
    TelephonyController::Answer();
    EXPECT_EQ(handed, QStringList{"Caller 5551234"});
    EXPECT_EQ(MessageCodes(), QStringList{"3001"});
    EXPECT_EQ(State(), STATE_INCALL);  // the call is answered all the same
}

struct TStateDisplay {
    TVaxSIPState_OPT tState;
    QString sCaption;  // empty: unchanged
    uint32_t nColour;
    bool bBlocked;
    QString sStatus;
};

void PrintTo(const TStateDisplay &row, std::ostream *os)
{
    *os << static_cast<int>(row.tState);
}

class StateDisplay : public TelephonyTest, public ::testing::WithParamInterface<TStateDisplay> {};

TEST_P(StateDisplay, ShowsTheState)
{
    const TStateDisplay &row = GetParam();
    CreateController();
    MyAppControl.MyTelephonyInfo.sNumber = "5551234";
    MyAppControl.MyTelephonyInfo.bHasMissedCall = true;
    view.sCaption = "before";
    MyAppControl.MyTelephonyInfo.tSIPState = row.tState;
    EXPECT_TRUE(TelephonyController::SetState(false, 0));
    EXPECT_EQ(view.sCaption, row.sCaption.isEmpty() ? QString("before") : row.sCaption);
    EXPECT_EQ(view.nPanelColour, row.nColour);
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.bDialPadBlocked, row.bBlocked);
    EXPECT_EQ(view.ReadOnly(cboTelephonyNumber), row.bBlocked);
    EXPECT_EQ(view.Enabled(imgTelephonyDPD5), !row.bBlocked);
    EXPECT_EQ(view.Enabled(barTelephonyACRing), !row.bBlocked);
    EXPECT_TRUE(view.Enabled(imgTelephonyACRing));
    EXPECT_TRUE(view.Enabled(imgTelephonyHold));
    EXPECT_EQ(view.vStatusPanels.value(2), "Telefonista: " + row.sStatus);
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.bHasMissedCall, row.tState == STATE_ONLINE);
    EXPECT_EQ(view.nFromTray, row.tState == STATE_RINGING ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Telephony, StateDisplay,
    ::testing::Values(
        TStateDisplay{STATE_NONE, "Não Registrado", CALL_PANEL_IDLE, true, "Não Registrado"},
        TStateDisplay{STATE_ONLINE, "Disponível", CALL_PANEL_IDLE, false, "Disponível"},
        TStateDisplay{STATE_OFFLINE, "Não Registrado", CALL_PANEL_IDLE, true, "Não Registrado"},
        TStateDisplay{STATE_REGISTERING, "Registrando", CALL_PANEL_IDLE, true, "Registrando"},
        TStateDisplay{STATE_INCALL, "5551234", CALL_PANEL_ACTIVE, false, "Em uso"},
        TStateDisplay{STATE_DIALING, "", CALL_PANEL_ACTIVE, false, "Discando..."},
        TStateDisplay{STATE_DIAL_BUSY, "", CALL_PANEL_IDLE, false, "Destino Ocupado"},
        TStateDisplay{STATE_DIAL_NOANSWER, "", CALL_PANEL_IDLE, false, "Destino Não Atende"},
        TStateDisplay{STATE_DIAL_ERROR, "", CALL_PANEL_IDLE, false, "Falha na Discagem"},
        TStateDisplay{STATE_RINGING, "", CALL_PANEL_ACTIVE, false, "Chamando"}),
    [](const ::testing::TestParamInfo<TStateDisplay> &info) {
        return "State" + std::to_string(static_cast<int>(info.param.tState));
    });

struct TControlsCase {
    const char *sName;
    TVaxSIPState_OPT tState;
    TTransferState_OPT tTransfer;
    bool bBlind, bOtherTransfers, bConference, bRouteReadOnly, bDialHangup;
    int nPicture;
    bool bMicMuteVisible;
};

void PrintTo(const TControlsCase &row, std::ostream *os)
{
    *os << row.sName;
}

class ControlsByState : public TelephonyTest, public ::testing::WithParamInterface<TControlsCase> {};

TEST_P(ControlsByState, EnableWhatTheStateAllows)
{
    const TControlsCase &row = GetParam();
    CreateController();
    // The consultation pictures keep their value where the state leaves them.
    view.vEnabled[imgTelephonyAttendedTransfer] = true;
    view.vEnabled[imgTelephonySwappedTransfer] = true;
    MyAppControl.MyTelephonyInfo.tSIPState = row.tState;
    MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferState = row.tTransfer;
    EXPECT_TRUE(TelephonyController::BlockDialPadPanel(false));
    EXPECT_EQ(view.Enabled(imgTelephonyBlindTransfer), row.bBlind);
    EXPECT_EQ(view.Enabled(imgTelephonyAttendedTransfer), row.bOtherTransfers);
    EXPECT_EQ(view.Enabled(imgTelephonySwappedTransfer), row.bOtherTransfers);
    EXPECT_EQ(view.Enabled(cboTelephonyConference), row.bConference);
    EXPECT_EQ(view.Enabled(cmdTelephonyConference), row.bConference);
    EXPECT_EQ(view.ReadOnly(cboTelephonyRoute), row.bRouteReadOnly);
    EXPECT_EQ(view.Enabled(imgTelephonyDialHangup), row.bDialHangup);
    EXPECT_EQ(view.nPicture, row.nPicture);
    EXPECT_EQ(view.Visible(imgTelephonyMicMute), row.bMicMuteVisible);
    EXPECT_TRUE(view.Enabled(imgTelephonyAutoAnswer));
    EXPECT_TRUE(view.Enabled(imgTelephonyDND));
    EXPECT_TRUE(view.Enabled(imgTelephonyVoiceMail));
}

INSTANTIATE_TEST_SUITE_P(
    Telephony, ControlsByState,
    ::testing::Values(
        TControlsCase{"Offline", STATE_OFFLINE, TRANSFER_NONE, false, false, false, true, false,
                      PICTURE_DIAL, true},
        TControlsCase{"Online", STATE_ONLINE, TRANSFER_NONE, false, false, true, false, true,
                      PICTURE_DIAL, true},
        TControlsCase{"OnlineWaitingForHangup", STATE_ONLINE, TRANSFER_INCALL_A_ABORT, false,
                      false, false, true, true, PICTURE_HANGUP, true},
        TControlsCase{"InCall", STATE_INCALL, TRANSFER_NONE, true, true, false, true, true,
                      PICTURE_HANGUP, true},
        // During a consultation the hang-up button gives it up (not A).
        TControlsCase{"InCallConsulting", STATE_INCALL, TRANSFER_DIALING, false, true, false,
                      true, true, PICTURE_HANGUP, true},
        TControlsCase{"InCallConsultedHungUp", STATE_INCALL, TRANSFER_INCALL_C_ABORT, false,
                      true, false, true, true, PICTURE_HANGUP, true},
        TControlsCase{"InCallCallerHungUp", STATE_INCALL, TRANSFER_INCALL_A_ABORT, false, false,
                      false, true, true, PICTURE_HANGUP, true},
        TControlsCase{"DialBusy", STATE_DIAL_BUSY, TRANSFER_NONE, false, false, false, true, true,
                      PICTURE_HANGUP, true},
        TControlsCase{"Ringing", STATE_RINGING, TRANSFER_NONE, false, false, false, true, true,
                      PICTURE_DIAL, false}),
    [](const ::testing::TestParamInfo<TControlsCase> &info) {
        return std::string(info.param.sName);
    });

TEST(TelephonyStatusText, TellsTheWaitForHangupApart)
{
    nLanguageIndex = 0;
    EXPECT_EQ(TelephonyStatusText(STATE_ONLINE, TRANSFER_INCALL), "Telefonista: Aguardando Desligar");
    EXPECT_EQ(TelephonyStatusText(STATE_ONLINE, TRANSFER_DIAL_BUSY), "Telefonista: Disponível");
    nLanguageIndex = 1;
    // The English operator name is empty.
    EXPECT_EQ(TelephonyStatusText(STATE_INCALL, TRANSFER_NONE), ": In use");
    nLanguageIndex = 0;
}

TEST_F(ControllerTest, NotifyRequestsAreCountedAndQueued)
{
    QStringList queued;
    TTelephonyHooks hooks = TelephonyHooks();
    hooks.PushSIPMsgNotify = [&](const QString &msg, const QString &source) {
        queued << source + QLatin1Char('|') + msg;
    };
    SetTelephonyHooks(hooks);
    CreateController();
    engine.OnMsgNOTIFY("NOTIFY sip:2001@127.0.0.1 SIP/2.0\r\nX-Command: dial\r\n\r\n",
                       "192.0.2.7");
    EXPECT_EQ(MyAppInfo.nCountSIPMsgNotify, 1);
    EXPECT_EQ(view.vStatusPanels.value(4), "SN: 1");
    EXPECT_EQ(queued, QStringList({"192.0.2.7|NOTIFY sip:2001@127.0.0.1 SIP/2.0\r\nX-Command: "
                                   "dial\r\n\r\n"}));
    MyAppInfo.bIsRunning = false;
    engine.OnMsgNOTIFY("NOTIFY again", "192.0.2.7");
    MyAppInfo.bIsRunning = true;
    EXPECT_EQ(queued.size(), 1);
    EXPECT_EQ(MyAppInfo.nCountSIPMsgNotify, 1);
}

TEST_F(ControllerTest, VoiceMailIsAnnouncedAndBlinks)
{
    CreateController();
    engine.OnVoiceMailMsg(true, 2, 1, 0, 0, "2001");
    ASSERT_EQ(view.vBalloons.size(), 1);
    EXPECT_EQ(view.vBalloons[0].sMessage, "Você possui Mensagem(ns) em seu Correio de Voz");
    EXPECT_EQ(view.vBalloons[0].nSeconds, 10);
    EXPECT_TRUE(MyVoiceMailInfo.bIsMsgWaiting);
    EXPECT_EQ(MyVoiceMailInfo.nNewMsgCount, 2);
    EXPECT_EQ(MyVoiceMailInfo.nOldMsgCount, 1);
    EXPECT_EQ(view.nBlinkStarts, 1);
}

TEST_F(ControllerTest, AReceivedKeyTonePlaysOnTheOutputDevice)
{
    CreateController();
    CallUp();
    engine.Reset();
    engine.OnDTMFDigit(0, "5");
    EXPECT_EQ(Played("DTMF.wav"), 1);
    EXPECT_EQ(engine.LastCall("PlayerSetDevice"), "PlayerSetDevice(0)");
}

}  // namespace
