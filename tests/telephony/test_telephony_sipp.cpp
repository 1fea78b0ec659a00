// The telephony controller end to end: the real engine against sipp playing
// a small PBX (registrar, called parties, transfer targets) and callers, on
// loopback ports chosen at run time.
#include "RecordingPresenter.h"
#include "RecordingTelephonyView.h"
#include "SippPeer.h"
#include "EngineAdapter.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"
#include "TelephonyTestRecords.h"
#include "TelephonyTimers.h"

#include "Catalogue.h"
#include "Log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// sipp finds its scenarios next to the engine's; ours live here.
QString TelephonyScenario(const QString &sName)
{
    // QDir::relativeFilePath turns the telephony scenario path into one relative to
    // NUO_SIP_SCENARIOS. A scenario in a sibling directory therefore comes back with a leading
    // ".." step rather than as an absolute path.
    return QDir(QStringLiteral(NUO_SIP_SCENARIOS))
        .relativeFilePath(QStringLiteral(NUO_TELEPHONY_SCENARIOS "/") + sName);
}

QString CallerScenario()
{
    // The bare name is not joined to NUO_TELEPHONY_SCENARIOS, unlike the PBX scenario that
    // StartPbx passes through TelephonyScenario.
    return QStringLiteral("uac_call.xml");
}

// The first device whose name contains the text, or the text itself.
QString DeviceNamed(const QStringList &names, const QString &sPart)
{
    // The scan follows device index order, so when several names contain the text the lowest index
    // wins. An empty list or no match returns sPart unchanged, and the config then names that
    // literal text, e.g. "Headset_Mic".
    for (const QString &name : names)
        if (name.contains(sPart))
            return name;
    return sPart;
}

class TelephonyEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary directory must exist first: the records reset is pointed at it, and
        // CallerGivingUpLeavesAMissedCall later reads the log files from its Log subdirectory.
        ASSERT_TRUE(appDir.isValid());
        ResetTelephonyRecordsForTest(appDir.path());
        // Each test starts with an empty hook set. Message boxes go to presenter, whose vBoxes
        // several tests expect to stay empty.
        SetTelephonyHooks({});
        SetMessagePresenter(&presenter);
        // A fresh user agent is created for each test and owned by ua. If it is null, the
        // assertion ends SetUp and no test body runs.
        ua = CreateSIPUserAgent();
        ASSERT_TRUE(ua);
    }

    void TearDown() override
    {
        // Create was handed ua.get() without ownership, so the controller is destroyed before the
        // agent is released. The presenter is detached last.
        TelephonyController::Destroy();
        ua.reset();
        SetMessagePresenter(nullptr);
    }

    // The PBX answers every call except the user sBusy's; the user sGone
    // hangs up nGoneAfterMs after being put on hold.
    void StartPbx(const QString &sBusy = QStringLiteral("none"),
                  const QString &sGone = QStringLiteral("none"), int nGoneAfterMs = 1000)
    {
        // The "busy" and "gone" keys are set before StartServer. StartPbx("5550486") makes the PBX
        // answer calls to 5550486 as busy. The default "none" names no user that any test dials,
        // so every call is answered.
        pbx = std::make_unique<SippPeer>(TelephonyScenario(QStringLiteral("pbx.xml")));
        pbx->SetKey(QStringLiteral("busy"), sBusy);
        pbx->SetKey(QStringLiteral("gone"), sGone);
        // These are sipp's call limit and pause options. The PBX handles at most 50 calls, and the
        // pause in milliseconds times the "gone" user's hang-up after hold, e.g. 1500 in the last
        // test.
        pbx->AddArgs({QStringLiteral("-m"), QStringLiteral("50"), QStringLiteral("-d"),
                      QString::number(nGoneAfterMs)});
        // A fatal assertion inside a helper only returns from the helper. That is why tests wrap
        // StartPbx in ASSERT_NO_FATAL_FAILURE. The peer's report goes into the failure message.
        ASSERT_TRUE(pbx->StartServer()) << pbx->Report().toStdString();
    }

    // Starts the console's telephone against the PBX and waits until it is
    // registered; returns the milliseconds that took.
    qint64 StartConsole()
    {
        // MyConfigInfo is global. Assigning a default TConfigInfo first drops anything an earlier
        // test in the same process left in it.
        TConfigInfo &cfg = MyConfigInfo;
        cfg = TConfigInfo();
        cfg.sUserName = QStringLiteral("2001");
        cfg.sDisplayName = QStringLiteral("Operator");
        cfg.sAuthLogin = QStringLiteral("2001");
        cfg.sAuthPassword = QStringLiteral("pw");
        cfg.sDomain = QStringLiteral("127.0.0.1");
        cfg.sSIPProxy1 = QStringLiteral("127.0.0.1:%1").arg(pbx->nPort);
        cfg.bRegisterToProxy = true;
        cfg.nRegisterToProxyTime = 300;
        cfg.nSIPPort = FreeUdpPort();
        cfg.nRTPPort = FreeUdpPort(4);
        cfg.MyCodecsInfo.tCodec1 = CODEC_G711ULAW;
        cfg.MyCodecsInfo.tCodec2 = CODEC_G711ALAW;
        cfg.sAudioDeviceIn = DeviceNamed(Names(true), QStringLiteral("Headset_Mic"));
        cfg.sAudioDeviceOut = DeviceNamed(Names(false), QStringLiteral("Headset_Speaker"));
        cfg.sAudioDeviceRing = DeviceNamed(Names(false), QStringLiteral("Ringer_Speaker"));
        cfg.sRingFileNameIn = QStringLiteral("RingIn.wav");
        cfg.sBeepFileName = QStringLiteral("Beep.wav");
        // The verbose level and SIP logging are what put the "State: ..." lines into the log files
        // that CallerGivingUpLeavesAMissedCall searches.
        cfg.nLogVerbose = 99;
        cfg.bLogSIPAct = true;
        MyAppControl.MyTelephonyInfo.nMicVol = 5;
        MyAppControl.MyTelephonyInfo.nSpkVol = 5;
        MyAppControl.MyTelephonyInfo.nDTMFVol = 5;
        MyAppControl.MyTelephonyInfo.nRingVol = 5;

        // The timer spans Create and the wait for STATE_ONLINE, so the figure includes the
        // registration round trip. EXPECT does not abort, so the elapsed time is returned even
        // after a failure, e.g. about 10000 ms after a wait timeout.
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(TelephonyController::Create(&view, ua.get()));
        EXPECT_TRUE(WaitState(STATE_ONLINE)) << Report();
        return timer.elapsed();
    }

    // Names are read by index from 0 up to the total the agent reports. The ring device is chosen
    // from the output list, like the speaker.
    QStringList Names(bool bInput)
    {
        QStringList names;
        const int nTotal = bInput ? ua->GetAudioInDevTotal() : ua->GetAudioOutDevTotal();
        for (int i = 0; i < nTotal; ++i)
            names << (bInput ? ua->GetAudioInDevName(i) : ua->GetAudioOutDevName(i));
        return names;
    }

    // WaitUntil polls the global state until it matches or the timeout expires (10 s by default).
    // A false return is what callers stream Report() after.
    bool WaitState(TVaxSIPState_OPT tState, int nTimeoutMs = 10000)
    {
        return WaitUntil([&] { return State() == tState; }, nTimeoutMs);
    }
    bool WaitTransfer(TTransferState_OPT tState, int nTimeoutMs = 10000)
    {
        return WaitUntil([&] { return TransferState() == tState; }, nTimeoutMs);
    }
    // Waits until the PBX has seen a message containing the text.
    bool WaitPbxSaw(const QString &sText, int nTimeoutMs = 10000)
    {
        // Messages() is re-read on every poll and matched as a substring, so "BYE sip:" is
        // satisfied by any BYE the PBX received.
        return WaitUntil([&] { return pbx->Messages().contains(sText); }, nTimeoutMs);
    }
    // Lets the engine run a little (late answers, retransmissions).
    void Settle(int nMs = 300)
    {
        // The predicate never holds, so WaitUntil runs the full nMs and its false result is
        // discarded. This serves only as a pause that keeps the engine running.
        WaitUntil([] { return false; }, nMs);
    }

    // An answered outgoing call to sNumber.
    void CallUp(const QString &sNumber)
    {
        // Dial must switch to STATE_DIALING synchronously, before the PBX answers. STATE_INCALL
        // then arrives only after the PBX's answer.
        ASSERT_TRUE(TelephonyController::Dial(sNumber));
        EXPECT_EQ(State(), STATE_DIALING);
        ASSERT_TRUE(WaitState(STATE_INCALL)) << Report();
    }

    TVaxSIPState_OPT State() const { return MyAppControl.MyTelephonyInfo.tSIPState; }
    TTransferState_OPT TransferState() const
    {
        return MyAppControl.MyTelephonyInfo.MyTransferCallInfo.tTransferState;
    }
    // LineC is -1 when no consultation line is in use, and 1 while C is called or talked to, as
    // the transfer tests expect.
    int LineC() const { return MyAppControl.MyTelephonyInfo.MyTransferCallInfo.nLineNumber; }
    QStringList Balloons() const
    {
        QStringList texts;
        for (const TBalloon &balloon : view.vBalloons)
            texts << balloon.sMessage;
        return texts;
    }
    std::string Report() const
    {
        // Report combines the numeric state and transfer state, the presenter's boxes, and the PBX
        // report when a PBX was started. It is used as the failure text across the tests.
        return "state " + std::to_string(State()) + ", transfer " +
               std::to_string(TransferState()) + ", boxes: " +
               presenter.vBoxes.join(QStringLiteral(" / ")).toStdString() + "\n" +
               (pbx ? pbx->Report().toStdString() : std::string());
    }

    // Members are destroyed in reverse order, so pbx goes first and appDir last, after TearDown
    // has already destroyed the controller.
    QTemporaryDir appDir;
    RecordingTelephonyView view;
    RecordingPresenter presenter;
    std::unique_ptr<TSIPUserAgent> ua;
    std::unique_ptr<SippPeer> pbx;
};

TEST_F(TelephonyEndToEnd, RegistersAsTheConsole)
{
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    // The figure is only printed, not compared with any bound.
    const qint64 nMs = StartConsole();
    ASSERT_EQ(State(), STATE_ONLINE);
    std::printf("[ FIGURE   ] start to STATE_ONLINE against a local registrar: %lld ms\n",
                static_cast<long long>(nMs));
    // Waiting for the User-Agent header ensures the REGISTER is in the PBX's log. The messages are
    // then read once and searched for the request line and the Expires value.
    ASSERT_TRUE(WaitPbxSaw(QStringLiteral("User-Agent: NuoConsole"))) << Report();
    const QString sMessages = pbx->Messages();
    EXPECT_TRUE(sMessages.contains(QStringLiteral("REGISTER sip:127.0.0.1")));
    EXPECT_TRUE(sMessages.contains(QStringLiteral("Expires: 300"))) << sMessages.toStdString();
    // value(2) reads the third status panel and returns an empty string if there are fewer panels.
    // A missing panel therefore fails the comparison instead of reading out of range.
    EXPECT_EQ(view.sCaption, QStringLiteral("Disponível"));
    EXPECT_EQ(view.vStatusPanels.value(2), QStringLiteral("Telefonista: Disponível"));
}

TEST_F(TelephonyEndToEnd, DialAnsweredAndHungUp)
{
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_NO_FATAL_FAILURE(CallUp(QStringLiteral("5551234")));
    EXPECT_EQ(view.sCaption, QStringLiteral("5551234"));
    // The INVITE URI carries the PBX's run-time port because the dialled number is sent through
    // the configured proxy.
    EXPECT_TRUE(pbx->Messages().contains(QStringLiteral("INVITE sip:5551234@127.0.0.1:") +
                                         QString::number(pbx->nPort)));
    // HangUp returns the state to STATE_ONLINE at once and puts the number first in vLastCalls.
    // The BYE reaching the PBX is waited for afterwards.
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], QStringLiteral("5551234"));
    EXPECT_TRUE(WaitPbxSaw(QStringLiteral("BYE sip:"))) << Report();
    EXPECT_TRUE(presenter.vBoxes.isEmpty()) << Report();
}

TEST_F(TelephonyEndToEnd, FarEndBusyStaysOnScreenThenHangsUpOnTheSixthTick)
{
    ASSERT_NO_FATAL_FAILURE(StartPbx(QStringLiteral("5550486")));
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_TRUE(TelephonyController::Dial(QStringLiteral("5550486")));
    ASSERT_TRUE(WaitState(STATE_DIAL_BUSY)) << Report();
    EXPECT_EQ(view.vStatusPanels.value(2), QStringLiteral("Telefonista: Destino Ocupado"));
    // The ticks are driven by hand, not by real time. After five one-second ticks the busy state
    // still shows; the sixth returns the phone to STATE_ONLINE.
    for (int i = 0; i < 5; ++i)
        TelephonyTimers::OneSecondTick();
    EXPECT_EQ(State(), STATE_DIAL_BUSY);
    TelephonyTimers::OneSecondTick();
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_TRUE(presenter.vBoxes.isEmpty()) << Report();
}

TEST_F(TelephonyEndToEnd, IncomingCallAnsweredAndHungUp)
{
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    // The caller is a second sipp peer run as a client against the console's SIP port. Its
    // "outcome" key picks between answering and cancelling.
    SippPeer caller(CallerScenario());
    caller.SetKey(QStringLiteral("outcome"), QStringLiteral("answer"));
    ASSERT_TRUE(caller.StartClient(QStringLiteral("127.0.0.1:%1").arg(MyConfigInfo.nSIPPort)))
        << caller.Report().toStdString();
    ASSERT_TRUE(WaitState(STATE_RINGING)) << caller.Report().toStdString();
    // The From display name and number name the caller before the answer.
    EXPECT_EQ(view.sCaption, QStringLiteral("Maria Silva 5551234"));
    EXPECT_EQ(view.sTrayCaller, QStringLiteral("Maria Silva 5551234"));
    ASSERT_FALSE(view.vBalloons.isEmpty());
    EXPECT_EQ(view.vBalloons.last().sMessage, QStringLiteral("Maria Silva 5551234"));
    // While ringing, the reject image is visible, the number is stored without the display name,
    // and the flash has been turned on once.
    EXPECT_TRUE(view.Visible(imgTelephonyCallRingingReject));
    EXPECT_EQ(MyAppControl.MyTelephonyInfo.sNumber, QStringLiteral("5551234"));
    EXPECT_EQ(view.nFlashOn, 1);

    ASSERT_TRUE(TelephonyController::Answer());
    EXPECT_EQ(State(), STATE_INCALL);
    // Settle lets the caller's late messages arrive. The call must still be in STATE_INCALL
    // afterwards.
    Settle();
    EXPECT_EQ(State(), STATE_INCALL);
    EXPECT_EQ(view.sCaption, QStringLiteral("Maria Silva 5551234"));
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    EXPECT_EQ(State(), STATE_ONLINE);
    // Finish is checked after the console hangs up, so the caller scenario has to accept the
    // console's BYE.
    EXPECT_TRUE(caller.Finish()) << caller.Report().toStdString();
    EXPECT_EQ(MyWindowComponentInfo.MyPanelTelephonyInfo.vLastCalls[0], QStringLiteral("5551234"));
}

// The headless core: registers, rings, survives the caller giving up, and
// the log tells the state changes.
TEST_F(TelephonyEndToEnd, CallerGivingUpLeavesAMissedCall)
{
    // Logging starts before the PBX and the console so the registration state lines are captured
    // too.
    ASSERT_TRUE(StartLogging());
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    SippPeer caller(CallerScenario());
    // With the cancel outcome and a 500 ms pause, the caller rings briefly and gives up. The
    // console goes from RINGING back to ONLINE with a missed call flagged and the number left in
    // the box.
    caller.SetKey(QStringLiteral("outcome"), QStringLiteral("cancel"));
    caller.AddArgs({QStringLiteral("-d"), QStringLiteral("500")});
    ASSERT_TRUE(caller.StartClient(QStringLiteral("127.0.0.1:%1").arg(MyConfigInfo.nSIPPort)))
        << caller.Report().toStdString();
    ASSERT_TRUE(WaitState(STATE_RINGING)) << caller.Report().toStdString();
    ASSERT_TRUE(WaitState(STATE_ONLINE)) << caller.Report().toStdString();
    EXPECT_TRUE(MyAppControl.MyTelephonyInfo.bHasMissedCall);
    EXPECT_EQ(view.sNumberText, QStringLiteral("5551234"));
    EXPECT_TRUE(caller.Finish()) << caller.Report().toStdString();

    // The log must be idle before reading. Every VALIDATE_*.log file is read as Latin-1 and
    // appended in directory listing order.
    ASSERT_TRUE(WaitLogIdle(10000));
    QString sLog;
    const QDir logDir(appDir.path() + QStringLiteral("/Log"));
    for (const QString &name : logDir.entryList({QStringLiteral("VALIDATE_*.log")}, QDir::Files)) {
        QFile file(logDir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            sLog += QString::fromLatin1(file.readAll());
    }
    StopLogging();
    // Each search starts at the previous hit, so the four state lines must appear in this order.
    // The first may be at offset 0, which is why it alone is checked with >= 0.
    const int nRegistering = static_cast<int>(sLog.indexOf("State: STATE_REGISTERING (3)."));
    const int nOnline = static_cast<int>(sLog.indexOf("State: STATE_ONLINE (1).", nRegistering));
    const int nRinging = static_cast<int>(sLog.indexOf("State: STATE_RINGING (9).", nOnline));
    const int nOnlineAgain = static_cast<int>(sLog.indexOf("State: STATE_ONLINE (1).", nRinging));
    EXPECT_TRUE(nRegistering >= 0 && nOnline > 0 && nRinging > 0 && nOnlineAgain > 0)
        << sLog.toStdString();
}

//   console              A 5551234 (line 0)          PBX
//     | BlindTransfer("2002"): REFER Refer-To 2002 --> |
//     |                           <-- 202 Accepted      |
//     | our leg ends: BYE ------------------------------>|
TEST_F(TelephonyEndToEnd, BlindTransferRefersAndEndsOurLeg)
{
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_NO_FATAL_FAILURE(CallUp(QStringLiteral("5551234")));
    // BlindTransfer returns the console to STATE_ONLINE immediately. The REFER and the BYE are
    // then waited for at the PBX.
    EXPECT_TRUE(TelephonyController::BlindTransfer(QStringLiteral("2002")));
    EXPECT_EQ(State(), STATE_ONLINE);
    ASSERT_TRUE(WaitPbxSaw(QStringLiteral("REFER sip:"))) << Report();
    EXPECT_TRUE(pbx->Messages().contains(QStringLiteral("Refer-To:"))) << Report();
    // "2002" is matched anywhere in the PBX messages, not only inside the Refer-To header.
    EXPECT_TRUE(pbx->Messages().contains(QStringLiteral("2002"))) << Report();
    EXPECT_TRUE(WaitPbxSaw(QStringLiteral("BYE sip:"))) << Report();
}

//   console          A 5551234 (line 0)     C 2002 (line 1)
//     | hold A: re-INVITE sendonly -->|                |
//     | INVITE 2002 on line 1 ------------------------>|
//     |                         <------------ 180, 200 |
//     | join: REFER to A, Refer-To: C?Replaces=... --> |
//     | line 1: BYE ---------------------------------->|
TEST_F(TelephonyEndToEnd, ConsultationJoinsByReferWithReplaces)
{
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_NO_FATAL_FAILURE(CallUp(QStringLiteral("5551234")));
    ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer(QStringLiteral("2002"), false));
    EXPECT_EQ(TransferState(), TRANSFER_DIALING);
    EXPECT_EQ(LineC(), 1);
    ASSERT_TRUE(WaitTransfer(TRANSFER_INCALL)) << Report();
    EXPECT_TRUE(Balloons().contains(CatalogueText(Cat::UI_BALLOON_DEST_ANSWERED)));
    // "a=sendonly" in the PBX messages is the hold re-INVITE sent for A.
    EXPECT_TRUE(pbx->Messages().contains(QStringLiteral("a=sendonly"))) << Report();

    ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer(QStringLiteral("2002"), false));
    EXPECT_EQ(TransferState(), TRANSFER_NONE);
    EXPECT_EQ(LineC(), -1);
    EXPECT_FALSE(MyAppControl.MyTelephonyInfo.vLinesOpen[1]);
    EXPECT_EQ(State(), STATE_INCALL);
    ASSERT_TRUE(WaitPbxSaw(QStringLiteral("Replaces"))) << Report();
    EXPECT_TRUE(presenter.vBoxes.isEmpty()) << Report();

    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    EXPECT_EQ(State(), STATE_ONLINE);
}

TEST_F(TelephonyEndToEnd, ParkingJoinsAtOnceWithoutTheAnsweredBalloon)
{
    ASSERT_NO_FATAL_FAILURE(StartPbx());
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_NO_FATAL_FAILURE(CallUp(QStringLiteral("5551234")));
    // With bIsPark set there is no second call: the join happens by itself once C answers, so the
    // test waits for line C to be released.
    ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer(QStringLiteral("701"), true));
    ASSERT_TRUE(WaitUntil([&] { return LineC() == -1; })) << Report();
    EXPECT_EQ(TransferState(), TRANSFER_NONE);
    EXPECT_FALSE(Balloons().contains(CatalogueText(Cat::UI_BALLOON_DEST_ANSWERED)));
    EXPECT_TRUE(Balloons().contains(CatalogueText(Cat::UI_STATE_DIALING)));
    ASSERT_TRUE(WaitPbxSaw(QStringLiteral("Replaces"))) << Report();
    EXPECT_TRUE(pbx->Messages().contains(QStringLiteral("INVITE sip:701@"))) << Report();
}

TEST_F(TelephonyEndToEnd, BusyConsultationReturnsToTheCaller)
{
    ASSERT_NO_FATAL_FAILURE(StartPbx(QStringLiteral("2009")));
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_NO_FATAL_FAILURE(CallUp(QStringLiteral("5551234")));
    ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer(QStringLiteral("2009"), false));
    // The wait is on the busy balloon because the return to A happens when the failure for 2009
    // arrives.
    ASSERT_TRUE(WaitUntil([&] {
        return Balloons().contains(CatalogueText(Cat::UI_STATE_DEST_BUSY));
    })) << Report();
    EXPECT_EQ(TransferState(), TRANSFER_NONE);
    EXPECT_EQ(LineC(), -1);
    EXPECT_EQ(State(), STATE_INCALL);
    EXPECT_FALSE(MyAppControl.MyTelephonyInfo.vLinesOpen[1]);
    // A is taken off hold again.
    ASSERT_TRUE(WaitUntil([&] {
        // INVITEs are counted as the call to 5551234, A's hold, the dial to 2009, and A's unhold.
        // Reaching 4 therefore means the unhold was sent.
        return pbx->Messages().count(QStringLiteral("INVITE sip:")) >= 4;
    })) << Report();
    EXPECT_TRUE(TelephonyController::HangUp(TelephonyController::HANGUP_ENDED));
    EXPECT_EQ(State(), STATE_ONLINE);
}

TEST_F(TelephonyEndToEnd, CallerHangingUpDuringTheConsultationWaitsForTheOperator)
{
    // User 5551234 hangs up 1500 ms after being held. This gives C time to answer first, so
    // TRANSFER_INCALL is seen before TRANSFER_INCALL_A_ABORT.
    ASSERT_NO_FATAL_FAILURE(StartPbx(QStringLiteral("none"), QStringLiteral("5551234"), 1500));
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_NO_FATAL_FAILURE(CallUp(QStringLiteral("5551234")));
    ASSERT_TRUE(TelephonyController::AttendedOrSwappedTransfer(QStringLiteral("2002"), false));
    ASSERT_TRUE(WaitTransfer(TRANSFER_INCALL)) << Report();
    ASSERT_TRUE(WaitTransfer(TRANSFER_INCALL_A_ABORT)) << Report();
    EXPECT_EQ(State(), STATE_ONLINE);
    EXPECT_EQ(view.vStatusPanels.value(2), QStringLiteral("Telefonista: Aguardando Desligar"));
    EXPECT_TRUE(Balloons().contains(CatalogueText(Cat::MSG_6003)));
    // Settle shows the abort state does not clear by itself; it waits for the operator.
    Settle();
    EXPECT_EQ(TransferState(), TRANSFER_INCALL_A_ABORT);

    // Cancelling ends the consultation and frees line C. The PBX then sees at least one BYE.
    EXPECT_TRUE(TelephonyController::CancelAttendedOrSwappedTransfer());
    EXPECT_EQ(TransferState(), TRANSFER_NONE);
    EXPECT_EQ(LineC(), -1);
    EXPECT_EQ(view.vStatusPanels.value(2), QStringLiteral("Telefonista: Disponível"));
    EXPECT_TRUE(WaitUntil([&] { return pbx->Messages().count(QStringLiteral("BYE sip:")) >= 1; }))
        << Report();
}

}  // namespace
