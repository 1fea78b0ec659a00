// More of the console against a real Asterisk: directed pick-up, blind
// transfer, NOTIFY commands and voice-mail notices from the PBX, and the
// CTI manager under bad conditions (Asterisk restarting, AMI refusing the
// login, a hundred consoles at once, consoles leaving mid-stream).
#include "NotifyCommands.h"
#include "PbxFixture.h"
#include "TelephonyController.h"
#include "TelephonyHooks.h"

namespace
{

TEST_F(PbxTest, DirectedPickupOfARingingExtension)
{
    ASSERT_TRUE(startCtiManager()) << report();
    ASSERT_TRUE(startCti()) << report();
    ASSERT_GE(startConsole(), 0) << report();
    auto phone = startPhone(20006, true);
    ASSERT_TRUE(phone);
    auto caller = startCaller(20007, QStringLiteral("20006"), 1500);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(WaitUntil(
        [&] { return tables().vPeerList[20006].nPeerState == PEER_STATE_RINGING; }, 10000))
        << report();

    ASSERT_TRUE(TelephonyController::Dial(QStringLiteral("*9820006")));
    ASSERT_TRUE(waitState(STATE_INCALL)) << report() << caller->Report().toStdString();
    // The ringing phone is released; the caller now talks to the console
    // and hangs up after its pause.
    EXPECT_TRUE(phone->Finish(10000)) << phone->Report().toStdString();
    EXPECT_TRUE(caller->Finish(15000)) << caller->Report().toStdString();
    EXPECT_TRUE(waitState(STATE_ONLINE)) << report();
}

TEST_F(PbxTest, BlindTransferToAnExtension)
{
    ASSERT_GE(startConsole(), 0) << report();
    auto target = startPhone(20008);
    ASSERT_TRUE(target);
    auto caller = startCaller(20009, QStringLiteral("2001"), 2000);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(waitState(STATE_RINGING)) << report() << caller->Report().toStdString();
    ASSERT_TRUE(TelephonyController::Answer());
    ASSERT_TRUE(waitState(STATE_INCALL)) << report();

    // The engine takes a transfer once the PBX's ACK has confirmed the call.
    WaitUntil([] { return false; }, 500);
    EXPECT_TRUE(TelephonyController::BlindTransfer(QStringLiteral("20008")));
    EXPECT_TRUE(m_presenter.vBoxes.isEmpty()) << report();
    EXPECT_TRUE(waitState(STATE_ONLINE)) << report();
    // The caller now talks to 20008 and hangs up after its pause.
    ASSERT_TRUE(WaitUntil(
        [&] { return target->Messages().contains(QStringLiteral("INVITE sip:20008@")); }, 10000))
        << target->Report().toStdString() << report();
    EXPECT_TRUE(caller->Finish(15000)) << caller->Report().toStdString();
    EXPECT_TRUE(target->Finish(10000)) << target->Report().toStdString();
}

TEST_F(PbxTest, PjsipNotifyWithCustomHeadersReachesTheRawNotifyEvent)
{
    QStringList notifies;
    TTelephonyHooks hooks;
    hooks.PushSIPMsgNotify = [&](const QString &msg, const QString &) { notifies << msg; };
    SetTelephonyHooks(hooks);
    ASSERT_GE(startConsole(), 0) << report();
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    ami.action(
        "Action: PJSIPNotify\r\nActionID: n1\r\nEndpoint: 2001\r\n"
        "Variable: NuoCmnd=NuoConsoleDial\r\nVariable: NuoDest=5551234\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !notifies.isEmpty(); }, 10000))
        << ami.received().toStdString() << report();
    EXPECT_TRUE(notifies[0].contains(QStringLiteral("NuoCmnd: NuoConsoleDial")))
        << notifies[0].toStdString();
    EXPECT_TRUE(notifies[0].contains(QStringLiteral("NuoDest: 5551234")))
        << notifies[0].toStdString();
    EXPECT_EQ(MyAppInfo.nCountSIPMsgNotify, 1);
}

// The PBX drives the console: an AMI PJSIPNotify carrying NuoCmnd makes it
// call an extension, and another one hangs up. Asterisk cannot give the
// From header a display name, so the "Nuo" sender line travels in a header
// of its own (the command lines are matched anywhere in a line).
//
//   test --AMI PJSIPNotify--> Asterisk --NOTIFY--> console 2001
//   console --INVITE 20010--> Asterisk --INVITE--> phone 20010 (sipp, answers)
//   test --AMI PJSIPNotify (hang-up)--> ... console --BYE-->
TEST_F(PbxTest, PjsipNotifyCommandsMakeTheConsoleDialAndHangUp)
{
    TNotifyCommandHooks commandHooks;
    commandHooks.Dial = [](const QString &number) { TelephonyController::Dial(number); };
    commandHooks.HangUp = [] { TelephonyController::HangUp(TelephonyController::HANGUP_ENDED); };
    NotifyCommandService commands(commandHooks);
    TTelephonyHooks hooks;
    hooks.StartNotifyQueue = [&] { commands.Start(); };
    QStringList received;  // for the failure report
    hooks.PushSIPMsgNotify = [&](const QString &msg, const QString &source) {
        received << source + QStringLiteral(": ") + msg;
        commands.Push(msg, source, CurrentNotifyCommandSettings());
    };
    SetTelephonyHooks(hooks);
    ASSERT_GE(startConsole(), 0) << report();
    // Only the PBX's address may command the console.
    MyConfigInfo.bAvoidInvalidRequest = true;
    auto phone = startPhone(20010);
    ASSERT_TRUE(phone);
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    // AMI drops bare double quotes from a variable's value: they are escaped.
    const QByteArray sender = "Variable: X-Nuo-From=\\\"Nuo\\\" <sip:nuo@127.0.0.1>\r\n";
    ami.action("Action: PJSIPNotify\r\nActionID: d1\r\nEndpoint: 2001\r\n" + sender +
               "Variable: NuoCmnd=NuoConsoleDial\r\nVariable: NuoDest=200-10\r\n");
    ASSERT_TRUE(waitState(STATE_INCALL))
        << received.join('\n').toStdString() << report() << phone->Report().toStdString();
    EXPECT_TRUE(phone->Messages().contains(QStringLiteral("INVITE sip:20010@")));

    ami.action("Action: PJSIPNotify\r\nActionID: h1\r\nEndpoint: 2001\r\n" + sender +
               "Variable: NuoCmnd=NuoConsoleHangup\r\n");
    EXPECT_TRUE(waitState(STATE_ONLINE)) << report();
    EXPECT_TRUE(phone->Finish(10000)) << phone->Report().toStdString();
    EXPECT_EQ(MyAppInfo.nCountSIPMsgNotify, 2);
}

TEST_F(PbxTest, MessageWaitingNoticeReachesTheVoiceMailEvent)
{
    ASSERT_GE(startConsole(), 0) << report();
    EXPECT_FALSE(MyVoiceMailInfo.bIsMsgWaiting);
    const QString out = m_pbx->cli(QStringLiteral("pjsip send notify mwi-on endpoint 2001"));
    ASSERT_TRUE(WaitUntil([] { return MyVoiceMailInfo.bIsMsgWaiting; }, 10000))
        << out.toStdString() << report();
    EXPECT_EQ(MyVoiceMailInfo.nNewMsgCount, 2);
    EXPECT_EQ(MyVoiceMailInfo.nOldMsgCount, 0);
    EXPECT_GE(m_view.nBlinkStarts, 1);

    m_pbx->cli(QStringLiteral("pjsip send notify mwi-off endpoint 2001"));
    EXPECT_TRUE(WaitUntil([] { return !MyVoiceMailInfo.bIsMsgWaiting; }, 10000)) << report();
}

// Asterisk restarts while a call is parked: nuo-ctimanager logs in again,
// and the console's table ends with the truth (the space is free).
TEST_F(PbxTest, AsteriskRestartingEndsWithTheTrueStateInTheConsole)
{
    ASSERT_TRUE(startCtiManager()) << report();
    ASSERT_TRUE(startCti()) << report();
    auto parked = startCaller(20002, QStringLiteral("802"), 30000);
    ASSERT_TRUE(parked);
    ASSERT_TRUE(WaitUntil(
        [&] { return tables().vParkinglotList[702].tParkinglotState == PARKINGLOT_STATE_INUSE; },
        15000))
        << report();

    ASSERT_TRUE(m_pbx->restart());
    ASSERT_TRUE(WaitUntil(
        [&] {
            m_ctiManagerLog += m_ctiManager->readAllStandardError();
            return m_ctiManagerLog.count("AMI logged in") >= 2 &&
                   m_ctiManagerLog.count("AMI state:") >= 2;
        },
        20000))
        << report();
    EXPECT_TRUE(WaitUntil(
        [&] { return tables().vParkinglotList[702].tParkinglotState == PARKINGLOT_STATE_NOTINUSE; },
        10000))
        << report();
    EXPECT_EQ(m_ctiManager->state(), QProcess::Running);
    EXPECT_EQ(MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine,
              MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING);

    // Life goes on after the restart: a new parked call is seen.
    auto again = startCaller(20003, QStringLiteral("803"), 3000);
    ASSERT_TRUE(again);
    EXPECT_TRUE(WaitUntil(
        [&] { return tables().vParkinglotList[703].tParkinglotState == PARKINGLOT_STATE_INUSE; },
        15000))
        << report();
}

TEST_F(PbxTest, AmiRefusingTheLoginKeepsTheManagerUpForConsoles)
{
    m_ctiManager = std::make_unique<QProcess>();
    m_ctiManager->start(QStringLiteral(NUO_CTIMANAGER),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--ami"),
                         QStringLiteral("127.0.0.1:%1").arg(m_pbx->amiPort()),
                         QStringLiteral("--ami-user"), m_pbx->value(QStringLiteral("ami_user")),
                         QStringLiteral("--ami-secret"), QStringLiteral("wrong")});
    ASSERT_TRUE(m_ctiManager->waitForStarted(5000));
    QByteArray out;
    ASSERT_TRUE(WaitUntil(
        [&] {
            out += m_ctiManager->readAllStandardOutput();
            m_ctiManagerLog += m_ctiManager->readAllStandardError();
            return out.contains('\n') && m_ctiManagerLog.contains("AMI refused the login");
        },
        10000))
        << report();
    m_ctiPort = out.mid(out.lastIndexOf(':') + 1).trimmed().toInt();
    ASSERT_TRUE(startCti()) << report();
    EXPECT_EQ(m_ctiManager->state(), QProcess::Running);
    EXPECT_EQ(tables().vParkinglotList[701].tParkinglotState, PARKINGLOT_STATE_NOTINUSE);
}

// A console of the test's own: writes the whole handshake at once and
// collects what it receives.
struct RawConsole {
    std::unique_ptr<QTcpSocket> pSocket = std::make_unique<QTcpSocket>();
    QByteArray sReceived;
    void connectTo(int port)
    {
        QObject::connect(pSocket.get(), &QTcpSocket::readyRead,
                         [this] { sReceived += pSocket->readAll(); });
        QObject::connect(pSocket.get(), &QTcpSocket::connected, [this] {
            pSocket->write(
                "MyAppID: SocketClientTest\r\nMyAppToken: rQ4vLm#\r\n"
                "GetQueueInfo: (10001,10002)\r\nGetPeerInfo: (20001,20002)\r\n"
                "GetFeatureParkInfo: (701,702,703,704,705,706,707,708,709,710)\r\n"
                "Server is ready and up!\r\n");
        });
        pSocket->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    }
    bool running() const { return sReceived.contains("Server is ready and up!"); }
};

// A hundred consoles connect at once while a call is parked; half of them
// leave in the middle of the stream; the manager stays up, every console
// that stays gets the parked call, and the next event reaches all of them.
TEST_F(PbxTest, HundredConsolesAtOnceAndConsolesLeavingMidStream)
{
    ASSERT_TRUE(startCtiManager()) << report();
    auto parked = startCaller(20002, QStringLiteral("804"), 30000);
    ASSERT_TRUE(parked);
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    ASSERT_TRUE(WaitUntil([&] { return ami.arrivedAt("Event: ParkedCall") >= 0; }, 15000));

    std::vector<std::unique_ptr<RawConsole>> consoles;
    for (int i = 0; i < 100; ++i) {
        consoles.push_back(std::make_unique<RawConsole>());
        consoles.back()->connectTo(m_ctiPort);
    }
    const auto allHave = [&](const QByteArray &text, size_t from) {
        for (size_t i = from; i < consoles.size(); ++i)
            if (!consoles[i]->sReceived.contains(text))
                return false;
        return true;
    };
    ASSERT_TRUE(WaitUntil([&] { return allHave("Event: ParkedCall\r\nExten: 704\r\n", 0); }, 20000))
        << report();
    // Half leave abruptly, one of them with unread data in flight.
    for (int i = 0; i < 50; ++i) consoles[i]->pSocket->abort();
    auto second = startCaller(20003, QStringLiteral("805"), 3000);
    ASSERT_TRUE(second);
    EXPECT_TRUE(
        WaitUntil([&] { return allHave("Event: ParkedCall\r\nExten: 705\r\n", 50); }, 20000))
        << report();
    // A console arriving now is told both spaces at once.
    ASSERT_TRUE(startCti()) << report();
    EXPECT_TRUE(WaitUntil(
        [&] {
            return tables().vParkinglotList[704].tParkinglotState == PARKINGLOT_STATE_INUSE &&
                   tables().vParkinglotList[705].tParkinglotState == PARKINGLOT_STATE_INUSE;
        },
        10000))
        << report();
    EXPECT_EQ(m_ctiManager->state(), QProcess::Running) << report();
    m_ctiManagerLog += m_ctiManager->readAllStandardError();
    EXPECT_GE(m_ctiManagerLog.count("disconnected"), 50);
}

}  // namespace

namespace
{

// Waits for the condition, handling each event as it arrives (no sleeping
// between turns), so that arrival times are stamped closely.
bool WaitClosely(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Pausing a queue member (AMI QueuePause) reaches the extension table.
// Twenty pauses and resumes also measure how much later the console's
// table changes than a direct AMI client hears of the event.
TEST_F(PbxTest, QueueMemberPauseReachesTheExtensionTable)
{
    ASSERT_TRUE(startCtiManager()) << report();
    ASSERT_TRUE(startCti()) << report();
    AmiWatcher ami;
    ASSERT_TRUE(watchAmi(ami));
    QList<qint64> direct, console;
    for (int i = 0; i < 20; ++i) {
        const bool pause = i % 2 == 0;
        const qint64 sentAt = PbxClockUs();
        ami.action("Action: QueuePause\r\nInterface: PJSIP/20011\r\nQueue: 10001\r\nPaused: " +
                   QByteArray(pause ? "true" : "false") + "\r\n");
        ASSERT_TRUE(
            WaitClosely([&] { return tables().vPeerList[20011].bPeerPaused == pause; }, 10000))
            << i << report();
        ASSERT_TRUE(
            WaitClosely([&] { return ami.arrivals("Event: QueueMemberPause").size() > i; }, 5000))
            << ami.received().toStdString();
        direct << ami.arrivals("Event: QueueMemberPause").at(i) - sentAt;
        console << m_panels->nPeerAt - sentAt;
    }
    const auto median = [](QList<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2] / 1000.0;
    };
    std::printf(
        "[ FIGURE   ] QueuePause action to the event at a direct AMI client: median %.2f ms\n"
        "[ FIGURE   ] QueuePause action to the console's table through nuo-ctimanager: "
        "median %.2f ms (%d runs)\n",
        median(direct), median(console), int(console.size()));
    std::fflush(stdout);
}

}  // namespace
