// EngineAdapter over the scripted engine: stack start and stop, listen-port and RTP
// line retries, media settings, the error mapping, toggles and recording.
#include <QDir>

#include "TelephonyExpect.h"
#include "TelephonyFixture.h"

namespace
{

class EngineWrapperTest : public TelephonyTest
{
};

TEST_F(EngineWrapperTest, StartSetsTheStackUpRegistersAndAppliesTheSettings)
{
    MyConfigInfo.bEnableKeepAlive = true;
    MyConfigInfo.nKeepAliveTime = 30;
    MyConfigInfo.tCallQOS = QOS_HIGHEST;
    MyConfigInfo.tMediaQOS = QOS_LOWEST;
    MyConfigInfo.tDTMF = DTMF_OUTBAND;
    MyConfigInfo.bEnableAGC = true;
    MyAppControl.MyTelephonyInfo.nDTMFVol = 7;
    MyAppControl.MyTelephonyInfo.nRingVol = 6;
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));

    EXPECT_TRUE(ContainsInOrder(
        engine.vCalls,
        {"InitializeEx(false, , 5060, 2001, 2001, secret, Operator, pbx.test, pbx.test, , true, 2)",
         "OpenLine(0, false, , 10000)", "SetUserAgentSIP(NuoConsole)", "RegisterToProxy(300)",
         "EnableKeepAlive(30)", "DisableEchoNoiseCancellation()", "EnableAGC(8000)",
         "DisableMicBoost()", "ActivateQosSIP(5)", "ActivateQosRTP(0, 0)",
         "EnableForceRfc2833DTMF(0)", "SetDTMFVolume(250)", "SetMicVolume(130)",
         "SetSpkVolume(130)", "SetDTMFVolume(7)", "PlayerSetVolume(60)", "MuteMic(false)",
         "MuteSpk(false)"}));
    EXPECT_EQ(State(), STATE_REGISTERING);
    EXPECT_EQ(MyAppInfo.sCustomBuild, " (Release)");
    EXPECT_TRUE(MyMainTimer.MyControlTimer.bKeepAliveEnabled);
    EXPECT_EQ(MyMainTimer.MyControlTimer.nKeepAliveInterval, 30);
    EXPECT_TRUE(MyAppControl.MyTelephonyInfo.vLinesOpen[0]);
    // The controller's start-up clears the line count after the start.
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nTotalLine, 0);
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.MyTransferCallInfo.nLineNumber, -1);
    EXPECT_TRUE(MyAppControl.MyTelephonyInfo.bBlindTransferEnabled);

    engine.OnSuccessToRegister();
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_EQ(view.sCaption, "Disponível");
    EXPECT_FALSE(view.ReadOnly(cboTelephonyNumber));
}

TEST_F(EngineWrapperTest, KeepAliveOffClearsTheDuty)
{
    MyMainTimer.MyControlTimer.bKeepAliveEnabled = true;
    MyMainTimer.MyControlTimer.nKeepAliveInterval = 30;
    CreateController();
    EXPECT_FALSE(MyMainTimer.MyControlTimer.bKeepAliveEnabled);
    EXPECT_EQ(MyMainTimer.MyControlTimer.nKeepAliveInterval, 0);
}

TEST_F(EngineWrapperTest, CodecPreferenceFollowsTheSlots)
{
    MyConfigInfo.MyCodecsInfo.tCodec1 = CODEC_G711ULAW;
    MyConfigInfo.MyCodecsInfo.tCodec2 = CODEC_ILBC;
    MyConfigInfo.MyCodecsInfo.tCodec4 = CODEC_GSM610;
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"DeselectAllVoiceCodec()", "SelectVoiceCodec(3)",
                                                "SelectVoiceCodec(1)", "SelectVoiceCodec(0)"}));
    EXPECT_EQ(engine.CountCalls("SelectVoiceCodec"), 3);
}

TEST_F(EngineWrapperTest, ARefusedCodecIsReportedAndTheNextSlotFollows)
{
    MyConfigInfo.MyCodecsInfo.tCodec1 = CODEC_ILBC;
    MyConfigInfo.MyCodecsInfo.tCodec2 = CODEC_G711ALAW;
    engine.SetResult("SelectVoiceCodec", false, SIPUA_CODEC_NOT_SUPPORTED, 1);
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    EXPECT_EQ(MessageCodes(), QStringList{"4014"});
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"SelectVoiceCodec(1)", "SelectVoiceCodec(2)"}));
}

TEST_F(EngineWrapperTest, ABusyListenPortIsSkippedWithoutAMessage)
{
    engine.SetResult("InitializeEx", false, SIPUA_CANNOT_OPEN_PORT, 1);
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"InitializeEx(false, , 5060, 2001, 2001, secret, "
                                                "Operator, pbx.test, pbx.test, , true, 2)",
                                                "InitializeEx(false, , 5061, 2001, 2001, secret, "
                                                "Operator, pbx.test, pbx.test, , true, 2)"}));
    EXPECT_EQ(MyConfigInfo.nSIPPort, 5061);
    EXPECT_TRUE(presenter.vBoxes.isEmpty());
    EXPECT_EQ(State(), STATE_REGISTERING);
}

TEST_F(EngineWrapperTest, AnotherStartFailureIsShownAndLeavesThePhoneOffline)
{
    engine.SetResult("InitializeEx", false, SIPUA_CANNOT_INIT_TASK);
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    EXPECT_EQ(engine.CountCalls("InitializeEx"), 1);
    EXPECT_EQ(MessageCodes(), QStringList{"4004"});
    EXPECT_EQ(State(), STATE_OFFLINE);
    EXPECT_EQ(MyConfigInfo.nSIPPort, 5060);
}

TEST_F(EngineWrapperTest, TheListenPortSearchStopsAtTheLastPort)
{
    MyConfigInfo.nSIPPort = 65534;
    engine.SetResult("InitializeEx", false, SIPUA_CANNOT_OPEN_PORT);
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    EXPECT_EQ(engine.CountCalls("InitializeEx"), 2);  // 65534 and 65535
    EXPECT_EQ(MessageCodes(), QStringList{"4002"});
    EXPECT_EQ(State(), STATE_OFFLINE);
}

TEST_F(EngineWrapperTest, AnRTPPortInUseShiftsThisAndEveryLaterLine)
{
    CreateController();
    // A restart of the stack (after the configuration dialog) keeps the count.
    engine.SetResult("OpenLine", false, SIPUA_CANNOT_OPEN_PORT, 3);
    ASSERT_TRUE(TelephonyController::EnableSIP());
    EXPECT_TRUE(ContainsInOrder(engine.vCalls,
                                {"OpenLine(0, false, , 10000)", "OpenLine(0, false, , 10001)",
                                 "OpenLine(0, false, , 10002)", "OpenLine(0, false, , 10003)"}));
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.nTimesOpenLine, 3);
    EXPECT_TRUE(presenter.vBoxes.isEmpty());

    engine.OnSuccessToRegister();
    CallUp();
    engine.Reset();
    ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer("2002", false));
    EXPECT_EQ(engine.LastCall("OpenLine"), "OpenLine(1, false, , 10004)");
}

TEST_F(EngineWrapperTest, ALineThatNeverOpensFailsTheStart)
{
    engine.SetResult("OpenLine", false, SIPUA_CANNOT_OPEN_PORT);
    ASSERT_TRUE(TelephonyController::Create(&view, &engine));
    EXPECT_EQ(engine.CountCalls("OpenLine"), 11);
    EXPECT_EQ(MessageCodes(), QStringList{"4002"});
    EXPECT_EQ(State(), STATE_OFFLINE);
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"RegisterToProxy"}));
}

TEST_F(EngineWrapperTest, NoRegistrationWhenRegisteringIsOff)
{
    MyConfigInfo.bRegisterToProxy = false;
    CreateController(false);
    EXPECT_TRUE(Vax->RegisterToProxy());
    EXPECT_TRUE(Vax->UnRegisterToProxy());
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"RegisterToProxy", "UnRegisterToProxy"}));
}

TEST_F(EngineWrapperTest, StoppingWhileClosingInsistsOnTheUnRegistration)
{
    CreateController();
    MyAppControl.MyTelephonyInfo.nTotalLine = 1;
    MyAppInfo.bIsRunning = false;
    engine.SetResult("UnRegisterToProxy", false, SIPUA_CANNOT_CREATE_UNREGISTER);
    EXPECT_TRUE(Vax->DisableSIP());
    EXPECT_TRUE(ContainsInOrder(
        engine.vCalls, {"Disconnect(0)", "CloseLine(0)", "UnRegisterToProxy()", "UnInitialize()"}));
    EXPECT_EQ(engine.CountCalls("UnRegisterToProxy"), 11);
    EXPECT_EQ(nPauses, 5 + 11 + 10);
    MyAppInfo.bIsRunning = true;
}

TEST_F(EngineWrapperTest, StoppingWhileRunningUnRegistersOnce)
{
    CreateController();
    engine.SetResult("UnRegisterToProxy", false, SIPUA_CANNOT_CREATE_UNREGISTER);
    EXPECT_TRUE(Vax->DisableSIP());
    EXPECT_EQ(engine.CountCalls("UnRegisterToProxy"), 1);
    // After the start-up the line count is 0: the lines are left to UnInitialize.
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"Disconnect", "CloseLine"}));
    EXPECT_EQ(nPauses, 0);
}

TEST_F(EngineWrapperTest, DestroyUnhooksTheEngine)
{
    CreateController();
    EXPECT_TRUE(TelephonyController::Destroy());
    EXPECT_EQ(State(), STATE_NONE);
    EXPECT_EQ(Vax, nullptr);
    EXPECT_FALSE(static_cast<bool>(engine.OnIncomingCall));
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"UnRegisterToProxy()", "UnInitialize()"}));
}

struct TErrorCase {
    int nCode;
    const char *sMessage;  // four-digit code shown
};

class ErrorMapping : public TelephonyTest, public ::testing::WithParamInterface<TErrorCase>
{
};

TEST_P(ErrorMapping, ShowsTheMessageOfTheCode)
{
    CreateController();
    engine.nLastError = GetParam().nCode;
    EXPECT_EQ(Vax->HandleVaxError(false), GetParam().nCode);
    EXPECT_EQ(MessageCodes(), QStringList{GetParam().sMessage});
    presenter.vBoxes.clear();
    EXPECT_EQ(Vax->HandleVaxError(true), GetParam().nCode);
    EXPECT_TRUE(presenter.vBoxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Telephony, ErrorMapping,
    ::testing::Values(TErrorCase{10, "4001"}, TErrorCase{11, "4002"}, TErrorCase{13, "4004"},
                      TErrorCase{14, "4005"}, TErrorCase{15, "4006"}, TErrorCase{16, "4007"},
                      TErrorCase{17, "4008"}, TErrorCase{18, "4009"}, TErrorCase{19, "4010"},
                      TErrorCase{20, "4011"}, TErrorCase{21, "4012"}, TErrorCase{22, "4013"},
                      TErrorCase{23, "4014"}, TErrorCase{24, "4015"}, TErrorCase{25, "4016"},
                      TErrorCase{26, "4017"}, TErrorCase{27, "4018"}, TErrorCase{28, "4019"},
                      TErrorCase{29, "4020"}, TErrorCase{30, "4021"}, TErrorCase{31, "4022"},
                      TErrorCase{33, "4024"}, TErrorCase{34, "4025"}, TErrorCase{35, "4026"},
                      TErrorCase{36, "4027"}, TErrorCase{37, "4028"}, TErrorCase{38, "4029"},
                      TErrorCase{40, "4032"}, TErrorCase{41, "4033"}, TErrorCase{42, "4034"},
                      TErrorCase{43, "4035"}, TErrorCase{44, "4036"}, TErrorCase{12, "4030"},
                      TErrorCase{39, "4030"}, TErrorCase{0, "4030"}),
    [](const ::testing::TestParamInfo<TErrorCase> &info) {
        return "Code" + std::to_string(info.param.nCode);
    });

TEST_F(EngineWrapperTest, AnUnlistedCodeCarriesItsNumber)
{
    CreateController();
    engine.nLastError = 12;
    Vax->HandleVaxError(false);
    ASSERT_EQ(presenter.vBoxes.size(), 1);
    EXPECT_EQ(presenter.vBoxes[0], "1|" + Text(Cat::MSG_4030) + " (nErrorCode: 12)");
}

TEST_F(EngineWrapperTest, ADialWithoutACodecNamesTheCause)
{
    struct TRow {
        const char *name;
        TCodecs_OPT tCodec1;
        const TCatalogueEntry *message;
    };
    const TRow rows[] = {
        {"no codec configured", CODEC_NULL, &Cat::MSG_4015_NO_CODEC},
        {"a codec the far end cannot take", CODEC_G711ULAW, &Cat::MSG_4015},
    };
    for (const TRow &row : rows) {
        MyConfigInfo.MyCodecsInfo = TCodecsInfo();
        MyConfigInfo.MyCodecsInfo.tCodec1 = row.tCodec1;
        CreateController();
        engine.SetResult("Connect", false, SIPUA_CANNOT_CREATE_SDP, 1);
        ASSERT_TRUE(TelephonyController::Dial(QStringLiteral("20001")));
        ASSERT_EQ(presenter.vBoxes.size(), 1) << row.name;
        EXPECT_EQ(presenter.vBoxes[0], "1|" + Text(*row.message)) << row.name;
        EXPECT_EQ(State(), STATE_ONLINE) << row.name;
        TelephonyController::Destroy();
    }
}

TEST_F(EngineWrapperTest, TogglesFlipTheirFlags)
{
    CreateController();
    TTelephonyInfo &tel = MyAppControl.MyTelephonyInfo;
    tel.nDTMFVol = 7;
    TelephonyController::SetDoNotDisturb();
    TelephonyController::SetDoNotDisturb();
    TelephonyController::SetHold();
    TelephonyController::SetHold();
    TelephonyController::SetMicMute();
    TelephonyController::SetSpkMute();
    TelephonyController::SetDTMFMute();
    TelephonyController::SetDTMFMute();
    EXPECT_EQ(engine.vCalls,
              (QStringList{"EnableDonotDisturb()", "DisableDonotDisturb()", "HoldLine(0)",
                           "UnHoldLine(0)", "MuteMic(true)", "MuteSpk(true)", "SetDTMFVolume(0)",
                           "SetDTMFVolume(7)"}));
    EXPECT_FALSE(tel.bInDND);
    EXPECT_FALSE(tel.bInHold);
    EXPECT_TRUE(tel.bInMicMute);
    EXPECT_TRUE(tel.bInSpkMute);
    EXPECT_FALSE(tel.bInDTMFMute);

    TelephonyController::SetAutoAnswer(TelephonyController::AUTOANSWER_TOGGLE);
    EXPECT_TRUE(tel.bInAutoAnswer);
    TelephonyController::SetAutoAnswer(TelephonyController::AUTOANSWER_OFF);
    EXPECT_FALSE(tel.bInAutoAnswer);
    TelephonyController::SetAutoAnswer(TelephonyController::AUTOANSWER_OFF);
    EXPECT_FALSE(tel.bInAutoAnswer);
}

TEST_F(EngineWrapperTest, RecordingArmedWhileIdleRecordsTheNextCallUnderItsConnectTime)
{
    CreateController();
    EXPECT_TRUE(TelephonyController::SetRec());
    EXPECT_TRUE(MyAppControl.MyTelephonyInfo.bInRec);
    EXPECT_TRUE(NeverCalled(engine.vCalls, {"StartRecording"}));

    now = QDateTime(QDate(2025, 12, 24), QTime(15, 30, 40));
    IncomingCall("5551234");
    TelephonyController::Answer();
    now = QDateTime(QDate(2025, 12, 24), QTime(15, 30, 45));
    Connected(0);
    const QString sExpected = appDir.path() + "/Recordings/IN-5551234to2001-241225-153045.wav";
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.sRecFileName, sExpected);
    EXPECT_TRUE(QDir(appDir.path() + "/Recordings").exists());
    EXPECT_EQ(engine.CountCalls("StartRecording"), 2);  // at the answer and afresh at the connect

    TelephonyController::HangUp(TelephonyController::HANGUP_ENDED);
    EXPECT_TRUE(ContainsInOrder(engine.vCalls, {"Disconnect(0)", "StopRecording(0)",
                                                "SaveRecordingToWaveFile(0, " + sExpected + ")"}));
    // Still armed: the next call is recorded as well.
    EXPECT_TRUE(MyAppControl.MyTelephonyInfo.bInRec);
}

TEST_F(EngineWrapperTest, RecordingDuringAnOutgoingCallStartsAtOnce)
{
    CreateController();
    CallUp("5551234");
    EXPECT_TRUE(TelephonyController::SetRec());
    EXPECT_TRUE(
        ContainsInOrder(engine.vCalls, {"ResetRecording(0)", "StartRecording(0, 2, false)"}));
    EXPECT_TRUE(MyAppControl.MyTelephonyInfo.sRecFileName.endsWith(
        "/Recordings/OUT-2001to5551234-241225-153045.wav"));
    EXPECT_TRUE(TelephonyController::SetRec());
    EXPECT_FALSE(MyAppControl.MyTelephonyInfo.bInRec);
    EXPECT_TRUE(
        ContainsInOrder(engine.vCalls, {"StopRecording(0)",
                                        "SaveRecordingToWaveFile"
                                        "(0, " +
                                            MyAppControl.MyTelephonyInfo.sRecFileName + ")"}));
}

TEST_F(EngineWrapperTest, ARecordingThatCannotStartIsReportedAtTheConnect)
{
    CreateController();
    TelephonyController::SetRec();
    engine.SetResult("StartRecording", false, SIPUA_RECORDING_INIT);
    CallUp();
    EXPECT_EQ(MessageCodes(), (QStringList{"4011", "1004"}));
    EXPECT_EQ(State(), STATE_INCALL);
}

TEST(RecordingFileName, FarEndNumbersCannotLeaveTheFolder)
{
    const QDateTime when(QDate(2025, 12, 24), QTime(15, 30, 45));
    EXPECT_EQ(RecordingFileName(CALL_INCOMING, "2001", "../../etc/x", when),
              "/IN-.._.._etc_xto2001-241225-153045.wav");
    EXPECT_EQ(RecordingFileName(CALL_OUTGOING, "2001", "55\\1", when),
              "/OUT-2001to55_1-241225-153045.wav");
}

TEST_F(EngineWrapperTest, DigitsGoOutOnOpenLinesThatAreNotHeld)
{
    CreateController();
    CallUp();
    engine.Reset();
    TelephonyController::SendDigit("5");
    EXPECT_EQ(engine.LastCall("DigitDTMF"), "DigitDTMF(0, 5)");
    engine.vLineHold[0] = true;
    TelephonyController::SendDigit("6");
    EXPECT_EQ(engine.CountCalls("DigitDTMF"), 1);
}

}  // namespace
