// The CTI client against a scripted in-process server: the five-step
// handshake, the greeting, the stop on loss of the connection, automatic
// reconnection by the main timer, and the status text.
//
//   console                          server
//      |------ TCP connect ------------->|
//      |<----- Welcome to CTIManager 1.0 |
//      |------ MyAppID: SocketClientTest>|
//      |<----- Token:  ?                 |
//      |------ MyAppToken: rQ4vLm# ----->|
//      |<----- QueueInfo:  ?             |
//      |------ GetQueueInfo: (...) ----->|
//      |<----- PeerInfo:  ?              |
//      |------ GetPeerInfo: (...) ------>|
//      |<----- FeatureParkInfo:  ?       |
//      |------ GetFeatureParkInfo: (...)>|
//      |<----- Server is ready and up!   |
//      |------ Server is ready and up! ->|   RUNNING: event blocks follow
#include "CtiClientFixture.h"
#include "CtiHandshake.h"
#include "CtiStatus.h"

namespace
{

using Client = CtiClientFixture;

// Runs the full handshake, then sends two blocks in one read. Each block gives one panel line, in
// stream order, and counts as one processed block. In RUNNING the status shows reads/processed, as
// the status test below confirms, so the 2 there is the block count.
TEST_F(Client, HandshakeReachesRunningAndTheStreamFillsTheTables)
{
    ASSERT_TRUE(connectClient());
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING);
    ASSERT_TRUE(runHandshake());
    EXPECT_EQ(m_panels.last.nColour, CTI_COLOUR_GREEN);

    ASSERT_TRUE(
        serverSends("Event: ParkedCall\r\nExten: 703\r\nCallerIDNum: 5511\r\n\r\n"
                    "Event: PeerStatus\r\nPeer: SIP/20002\r\nPeerStatus: Registered\r\n\r\n"));
    // ParkedCall marks space 703 INUSE with the caller number; Registered gives peer code 11, and
    // the trailing 0 is the unpaused flag.
    EXPECT_EQ(m_panels.lines(), (QStringList{"parking 703 5511 INUSE", "peer 20002 11 0"}));
    EXPECT_EQ(info().nTotalProcessedEvents, 2);
    EXPECT_EQ(m_panels.statuses.last(),
              QStringLiteral("CTI: Conexão Estabelecida! (Total/Processed MSGs: 7/2)"));
    // Nothing more is sent once running (the greeting aside).
    EXPECT_TRUE(pendingFromClient().replace("Hi, lets connect...\r\n", "").isEmpty());
}

// Each listed step text must appear exactly once among the VALIDATE_ lines, so a step that is
// logged twice also fails.
TEST_F(Client, EachStepIsLoggedAndShownInTheStatus)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(runHandshake());
    for (const char *text :
         {"Welcome to  Received, go to Step 1...", "Token:  Received, go to Step 2...",
          "QueueInfo:  Received, go to Step 3...", "PeerInfo:  Received, go to Step 4...",
          "Server is ready and up! Received, go to Running..."})
        EXPECT_EQ(
            m_log.count(QStringLiteral("VALIDATE_"), NormalizeLogText(QString::fromLatin1(text))),
            1)
            << text;  // the log folds runs of blanks
    // The start line carries the port the fixture configured, which is read back from MyConfigInfo
    // rather than written as a fixed number.
    EXPECT_EQ(
        m_log.count(QStringLiteral("VALIDATE_"),
                    QStringLiteral(
                        "Iniciano processo de conexão ao Servidor SocketClientTest (127.0.0.1:%1)")
                        .arg(MyConfigInfo.MyConfigCTIManagerInfo.nServerPort)),
        1);
    EXPECT_EQ(
        m_log.count(QStringLiteral("APP_"), QStringLiteral("Conectado ao Servidor! (127.0.0.1)")),
        1);
    // Only a sample of the status texts is checked, with contains, so the order in which they were
    // shown is not tested.
    for (const char *status : {"CTI: Inicializando Conexão...", "CTI: Autenticando Passo 1/5...",
                               "CTI: Autenticando Passo 5/5..."})
        EXPECT_TRUE(m_panels.statuses.contains(QString::fromUtf8(status))) << status;
}

// The Token prompt arrives in two reads. After the first half the state must still be STEP1, and
// the second half completes the prompt, moves to STEP2 and sends the token line.
TEST_F(Client, APromptSplitAcrossTwoReadsIsRecognised)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(serverSends("Welcome to CTIManager 1.0\r\n"));
    ASSERT_EQ(clientLine(), "MyAppID: SocketClientTest");
    ASSERT_TRUE(serverSends("Token:  "));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP1);
    ASSERT_TRUE(serverSends("?\r\n"));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2);
    EXPECT_EQ(clientLine(), "MyAppToken: rQ4vLm#");
}

// 32 reads of 64 KiB each, 2 MiB in all, contain no prompt. The kept text must stay at or under 64
// KiB, and the welcome sent afterwards must still be matched.
TEST_F(Client, NoiseBeforeAPromptIsBoundedAndThePromptStillFound)
{
    ASSERT_TRUE(connectClient());
    // A server that chatters: megabytes of noise do not pile up in the client.
    const QByteArray noise(64 * 1024, 'x');
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(serverSends(noise));
    EXPECT_LE(info().sSaveLastPartOfMessage.size(), 64 * 1024);
    ASSERT_TRUE(serverSends("Welcome to CTIManager 1.0\r\n"));
    EXPECT_EQ(clientLine(), "MyAppID: SocketClientTest");
}

// Both prompts come in one read, but a match advances only one step and the rest of that read is
// not kept, so no GetQueueInfo answer follows.
TEST_F(Client, TwoPromptsInOneReadAdvanceOneStep)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(serverSends("Welcome to CTIManager 1.0\r\n"));
    ASSERT_EQ(clientLine(), "MyAppID: SocketClientTest");
    ASSERT_TRUE(serverSends("Token:  ?\r\nQueueInfo:  ?\r\n"));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2);
    EXPECT_EQ(clientLine(), "MyAppToken: rQ4vLm#");
    EXPECT_TRUE(pendingFromClient().isEmpty());
}

// Only the exact 1.0 welcome matches: 2.0 leaves the state at STARTING, sends nothing and keeps
// the red colour.
TEST_F(Client, AnotherServerVersionStaysStarting)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(serverSends("Welcome to CTIManager 2.0\r\n"));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING);
    EXPECT_TRUE(pendingFromClient().isEmpty());
    EXPECT_EQ(m_panels.last.nColour, CTI_COLOUR_RED);
}

// The welcome is answered first and the greeting line follows it. A further two-second wait then
// ends in "<timeout>", with the greeting counter at one.
TEST_F(Client, GreetingIsSentAfterThreeSecondsEvenAfterAnEarlyWelcome)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(serverSends("Welcome to CTIManager 1.0\r\n"));
    EXPECT_EQ(clientLine(), "MyAppID: SocketClientTest");
    EXPECT_EQ(clientLine(false), "Hi, lets connect...");
    // Once per connection.
    EXPECT_EQ(clientLine(true, 2000), "<timeout>");
    EXPECT_EQ(m_greetings, 1);
}

// With the state forced to NONE on a live socket, a read still raises nTotalSocketReadEvents by
// one, but it changes no state and sends no answer.
TEST_F(Client, DataInStateNoneIsCountedAndIgnored)
{
    ASSERT_TRUE(connectClient());
    info().tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE;
    const int before = info().nTotalSocketReadEvents;
    ASSERT_TRUE(serverSends("Welcome to CTIManager 1.0\r\n"));
    EXPECT_EQ(info().nTotalSocketReadEvents, before + 1);
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE);
    EXPECT_TRUE(pendingFromClient().isEmpty());
}

// ---------------------------------------------------------------------------
// Stop and reconnection
// ---------------------------------------------------------------------------

TEST_F(Client, ServerClosingTheConnectionStopsAndArmsReconnection)
{
    // After an orderly close by the server, the client is in state NONE with both counters back at
    // 0 and reconnection armed. One reconnect line and one disconnect line are logged, and no 7001
    // error line.
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(runHandshake());
    ASSERT_TRUE(
        serverSends("Event: PeerStatus\r\nPeer: SIP/20001\r\nPeerStatus: Registered\r\n\r\n"));
    // The server side closes and the client notices through its own socket, so the test waits for
    // bReconnecting instead of checking at once.
    m_peer->disconnectFromHost();
    ASSERT_TRUE(WaitFor([this] { return info().bReconnecting; }));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE);
    EXPECT_EQ(info().nTotalSocketReadEvents, 0);
    EXPECT_EQ(info().nTotalProcessedEvents, 0);
    EXPECT_EQ(m_log.count(QStringLiteral("VALIDATE_"),
                          QStringLiteral("CTIManager Auto Reconnect Process...")),
              1);
    EXPECT_EQ(m_log.count(QStringLiteral("APP_"),
                          QStringLiteral("Desconectado do Servidor! (127.0.0.1)")),
              1);
    EXPECT_EQ(m_log.count(QStringLiteral("APP_"), QStringLiteral("7001 - ")), 0);
    EXPECT_EQ(m_panels.statuses.last(), QStringLiteral("CTI: Aguardando Inicialização..."));
    // The tables survive the loss of the connection.
    EXPECT_EQ(info().MyClientSocketInfo.vPeerList[20001].nPeerState, PEER_STATE_AVAILABLE);
}

// A burst far larger than one read slice (and than the socket's buffer) is
// read over several event-loop turns and applied whole, also when the
// server closes right after sending it.
TEST_F(Client, ABurstIsReadInSlicesAndAppliedWhole)
{
    // Both passes share one body; the second tears the fixture down and builds it again first, so
    // it starts from a fresh client and server.
    for (const bool bServerCloses : {false, true}) {
        SCOPED_TRACE(bServerCloses ? "server closes" : "server stays");
        if (bServerCloses) {
            TearDown();
            SetUp();
        }
        ASSERT_TRUE(connectClient());
        ASSERT_TRUE(runHandshake());
        QByteArray burst;
        // 12000 pairs of blocks plus the two below make 24002 blocks. Each channel name is cut to
        // the five digits after "SIP/", so every block hits peer 20001 or 20002.
        for (int i = 0; i < 12000; ++i)
            burst += "Event: Newstate\r\nChannel: SIP/20001-0000" + QByteArray::number(i) +
                     "\r\nChannelStateDesc: Ringing\r\n\r\n"
                     "Event: Newstate\r\nChannel: SIP/20002-0000" +
                     QByteArray::number(i) + "\r\nChannelStateDesc: Up\r\n\r\n";
        // These last two blocks decide the final states checked below: 20001 Registered, then
        // 20002 Ringing after its many Up blocks.
        burst +=
            "Event: PeerStatus\r\nPeer: SIP/20001\r\nPeerStatus: Registered\r\n\r\n"
            "Event: Newstate\r\nChannel: SIP/20002-00009\r\nChannelStateDesc: Ringing\r\n\r\n";
        // Guards the premise of the test: the burst must exceed the read buffer plus four slices,
        // or a single read might take it all.
        ASSERT_GT(burst.size(), kCtiReadBuffer + 4 * kCtiReadSlice);
        const int readsBefore = info().nTotalSocketReadEvents;
        const int appliedBefore = info().nTotalProcessedEvents;
        m_peer->write(burst);
        if (bServerCloses) {
            m_peer->disconnectFromHost();
            // When the server closes right after writing, the test waits for the stop; the table
            // checks below then show that the burst's last blocks were applied before it.
            ASSERT_TRUE(WaitFor([this] { return info().bReconnecting; }, 60000));
        } else {
            ASSERT_TRUE(WaitFor(
                [&] { return info().nTotalProcessedEvents - appliedBefore == 24002; }, 60000));
            // If no read takes more than one slice, at least size / slice reads are needed.
            EXPECT_GE(info().nTotalSocketReadEvents - readsBefore, burst.size() / kCtiReadSlice);
        }
        const TClientSocketInfo &tables = info().MyClientSocketInfo;
        EXPECT_EQ(tables.vPeerList[20001].nPeerState, PEER_STATE_AVAILABLE);
        EXPECT_EQ(tables.vPeerList[20002].nPeerState, PEER_STATE_RINGING);
    }
}

// Calls the error slot directly on a live connection. The stop line and the server-close line are
// each logged twice, while the reconnect line and the 7001 error line appear once. The state ends
// in NONE with reconnection armed and the read count zeroed.
TEST_F(Client, ASocketErrorOnALiveConnectionRunsTheStopTwice)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(runHandshake());
    m_socket.socManagerClientError(QAbstractSocket::NetworkError);
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE);
    EXPECT_TRUE(info().bReconnecting);
    EXPECT_EQ(info().nTotalSocketReadEvents, 0);
    const QString stopLine =
        QStringLiteral(
            "Iniciando processo de desconexão ao Servidor SocketClientTest (127.0.0.1:%1)")
            .arg(MyConfigInfo.MyConfigCTIManagerInfo.nServerPort);
    EXPECT_EQ(m_log.count(QStringLiteral("VALIDATE_"), stopLine), 2);
    EXPECT_EQ(m_log.count(QStringLiteral("VALIDATE_"),
                          QStringLiteral("Conexão encerrada no servidor SocketClientTest")),
              2);
    EXPECT_EQ(m_log.count(QStringLiteral("VALIDATE_"),
                          QStringLiteral("CTIManager Auto Reconnect Process...")),
              1);
    EXPECT_EQ(m_log.count(QStringLiteral("APP_"),
                          QStringLiteral("7001 - Erro geral no socket. (127.0.0.1)")),
              1);
}

TEST_F(Client, ARefusedConnectionArmsReconnection)
{
    // Port 0 lets the system pick a free port, which is then used for a connect that must fail.
    ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = m_server.serverPort();
    m_server.close();  // nothing listens there any more
    // StartSocketClient itself succeeds; the refusal arrives later through the error path, which
    // arms reconnection and logs the 7001 line once.
    ASSERT_TRUE(CtiClient::StartSocketClient(QStringLiteral("127.0.0.1"), port));
    ASSERT_TRUE(WaitFor([this] { return info().bReconnecting; }));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE);
    EXPECT_EQ(m_log.count(QStringLiteral("APP_"),
                          QStringLiteral("7001 - Erro geral no socket. (127.0.0.1)")),
              1);
}

// A final stop returns true and ends in NONE with the socket closed; the test then drains the
// server side until it too is unconnected.
TEST_F(Client, FinalStopEndsInNone)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(runHandshake());
    EXPECT_TRUE(CtiClient::StopSocketClient(true));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE);
    EXPECT_FALSE(m_socket.isConnected());
    // Closing reports Disconnect at once; its nested stop arms reconnection.
    EXPECT_TRUE(info().bReconnecting);
    EXPECT_TRUE(WaitFor([this] {
        m_peer->readAll();
        return m_peer->state() == QAbstractSocket::UnconnectedState;
    }));
}

// nServerReconnectTmr is the configured period, and firingTick is the call of
// MainTimerReconnectDuty that must start the connection. In each case the firing tick is the
// period divided by 5, plus one: 30 gives 7 and 0 gives 1.
struct ReconnectCase {
    int nServerReconnectTmr;
    int firingTick;
};

class ReconnectDuty : public CtiClientFixture, public testing::WithParamInterface<ReconnectCase>
{
};

// Sets bReconnecting by hand, then calls the duty once per tick and expects false on every tick
// before firingTick. The firing call returns true, zeroes the counter, clears bReconnecting and
// enters STARTING. It also reaches the listening server, and both timer lines are logged once.
TEST_P(ReconnectDuty, FiresOnTheTickAfterThePeriodAndStartsTheConnection)
{
    const ReconnectCase c = GetParam();
    MyConfigInfo.MyConfigCTIManagerInfo.nServerReconnectTmr = c.nServerReconnectTmr;
    ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    MyConfigInfo.MyConfigCTIManagerInfo.sServerIP = QStringLiteral("127.0.0.1");
    MyConfigInfo.MyConfigCTIManagerInfo.nServerPort = m_server.serverPort();
    info().bReconnecting = true;
    int count = 0;
    for (int tick = 1; tick < c.firingTick; ++tick)
        EXPECT_FALSE(CtiClient::MainTimerReconnectDuty(count)) << "tick " << tick;
    EXPECT_TRUE(CtiClient::MainTimerReconnectDuty(count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(info().bReconnecting);
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING);
    EXPECT_TRUE(WaitFor([this] { return m_server.hasPendingConnections(); }));
    EXPECT_EQ(
        m_log.count(
            QStringLiteral("APP_"),
            QStringLiteral("Timer of Auto Reconnect: %1 seconds...").arg(c.nServerReconnectTmr)),
        1);
    EXPECT_EQ(m_log.count(QStringLiteral("APP_"),
                          QStringLiteral("Timeout no processo de Auto Reconexão (Seg.): %1")
                              .arg(c.nServerReconnectTmr)),
              1);
}

// The name generator builds test names such as Every30s from the period.
INSTANTIATE_TEST_SUITE_P(Cti, ReconnectDuty,
                         testing::Values(ReconnectCase{5, 2}, ReconnectCase{30, 7},
                                         ReconnectCase{60, 13}, ReconnectCase{0, 1}),
                         [](const auto &info) {
                             return "Every" + std::to_string(info.param.nServerReconnectTmr) + "s";
                         });

// Without bReconnecting the duty returns false and still resets a running counter: 3 becomes 0,
// and the state stays NONE.
TEST_F(Client, ReconnectDutyIsIdleWhileNotReconnecting)
{
    int count = 3;
    EXPECT_FALSE(CtiClient::MainTimerReconnectDuty(count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE);
}

// After a lost connection the server listens again on the same port. The first duty call is not
// checked, but the second must fire. The new connection then replaces m_peer, and m_received is
// emptied before a second full handshake.
TEST_F(Client, LostServerIsFoundAgainByTheReconnectDuty)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(runHandshake());
    m_peer->disconnectFromHost();
    ASSERT_TRUE(WaitFor([this] { return info().bReconnecting; }));
    ASSERT_TRUE(
        m_server.listen(QHostAddress::LocalHost, MyConfigInfo.MyConfigCTIManagerInfo.nServerPort));
    int count = 0;
    CtiClient::MainTimerReconnectDuty(count);
    ASSERT_TRUE(CtiClient::MainTimerReconnectDuty(count));
    ASSERT_TRUE(WaitFor([this] { return m_server.hasPendingConnections(); }));
    m_peer.reset(m_server.nextPendingConnection());
    m_received.clear();
    ASSERT_TRUE(WaitFor([this] { return m_socket.isConnected(); }));
    EXPECT_TRUE(runHandshake());
}

// ---------------------------------------------------------------------------
// Pure parts: the parking list and the status text
// ---------------------------------------------------------------------------

struct ParkListCase {
    int nParkinglotEXT;
    const char *line;
};

class ParkingList : public testing::TestWithParam<ParkListCase>
{
};

TEST_P(ParkingList, SentForTheConfiguredSpaces)
{
    // The tables are allocated once for all cases and never freed; each case marks them again from
    // its own extension, with no queues or peers.
    static auto *tables = new TClientSocketInfo;
    const ParkListCase c = GetParam();
    MarkCtiTablesFromLists(*tables, QString(), QString(), c.nParkinglotEXT);
    TCtiHandshakeRequest request;
    request.sParkinglotList = BuildFeatureParkList(*tables, c.nParkinglotEXT);
    const TCtiHandshakeStep step = CtiHandshakeStep(
        MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP4, "FeatureParkInfo:  ?\r\n", request);
    EXPECT_TRUE(step.bMatched);
    EXPECT_EQ(step.tNewState, MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP5);
    EXPECT_EQ(step.sAnswer, QString::fromLatin1(c.line) + QStringLiteral("\r\n"));
}

// The list holds up to ten spaces after the extension, none above 801. So 700 gives 701..710, 795
// is cut to 796..801, and 801 or the largest int give an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cti, ParkingList,
    testing::Values(ParkListCase{700,
                                 "GetFeatureParkInfo: (701,702,703,704,705,706,707,708,709,710)"},
                    ParkListCase{795, "GetFeatureParkInfo: (796,797,798,799,800,801)"},
                    ParkListCase{801, "GetFeatureParkInfo: ()"},
                    ParkListCase{2147483647, "GetFeatureParkInfo: ()"}),
    [](const auto &info) { return "Extension" + std::to_string(info.param.nParkinglotEXT); });

// Lists go out exactly as configured, blanks included, inside parentheses and followed by CR LF. A
// prompt is found anywhere in the text, as the xx and yy around it show.
TEST(CtiHandshake, ConfiguredListsAreSentAsConfigured)
{
    TCtiHandshakeRequest request;
    request.sQueues = QStringLiteral("10001, 10002");
    request.sPeers = QStringLiteral("20001");
    EXPECT_EQ(CtiHandshakeStep(MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2,
                               "xxQueueInfo:  ?yy", request)
                  .sAnswer,
              QStringLiteral("GetQueueInfo: (10001, 10002)\r\n"));
    EXPECT_EQ(CtiHandshakeStep(MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3,
                               "PeerInfo:  ?", request)
                  .sAnswer,
              QStringLiteral("GetPeerInfo: (20001)\r\n"));
    // Prompts are case-sensitive and need both blanks.
    EXPECT_FALSE(CtiHandshakeStep(MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3,
                                  "PeerInfo: ?", request)
                     .bMatched);
    EXPECT_FALSE(CtiHandshakeStep(MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3,
                                  "peerinfo:  ?", request)
                     .bMatched);
    // In RUNNING no prompt is awaited, so even a correct prompt text does not match.
    EXPECT_FALSE(CtiHandshakeStep(MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING, "PeerInfo:  ?", request)
                     .bMatched);
}

// One state, with the Portuguese text and the colour that state must produce.
struct StatusCase {
    TMainSocketClientStateMachine_OPT state;
    const char *text;
    uint32_t colour;
};

class CtiStatusText : public testing::TestWithParam<StatusCase>
{
};

// Portuguese is language index 0. The read and processed counters are set to 120 and 118, but they
// appear only in the RUNNING text, as "120/118".
TEST_P(CtiStatusText, PortugueseTextAndColourPerState)
{
    nLanguageIndex = 0;
    auto info = std::make_unique<TCTIManagerInfo>();
    info->tMainSocketClientStateMachine = GetParam().state;
    info->nTotalSocketReadEvents = 120;
    info->nTotalProcessedEvents = 118;
    const TCtiStatus status = CtiClient::GetCTIStatus(*info);
    EXPECT_EQ(status.sText, QString::fromUtf8(GetParam().text));
    EXPECT_TRUE(status.bHasColour);
    EXPECT_EQ(status.nColour, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(
    Cti, CtiStatusText,
    testing::Values(StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE,
                               "CTI: Aguardando Inicialização...", CTI_COLOUR_RED},
                    StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING,
                               "CTI: Inicializando Conexão...", CTI_COLOUR_RED},
                    StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP1,
                               "CTI: Autenticando Passo 1/5...", CTI_COLOUR_YELLOW},
                    StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2,
                               "CTI: Autenticando Passo 2/5...", CTI_COLOUR_YELLOW},
                    StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3,
                               "CTI: Autenticando Passo 3/5...", CTI_COLOUR_YELLOW},
                    StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP4,
                               "CTI: Autenticando Passo 4/5...", CTI_COLOUR_YELLOW},
                    StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP5,
                               "CTI: Autenticando Passo 5/5...", CTI_COLOUR_YELLOW},
                    StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING,
                               "CTI: Conexão Estabelecida! (Total/Processed MSGs: 120/118)",
                               CTI_COLOUR_GREEN},
                    StatusCase{MAIN_SOCKET_CLIENT_STATE_MACHINE_CLOSING, "CTI: Fechando Conexão...",
                               CTI_COLOUR_RED}));

// With index 1 only the "CTI: " prefix remains. RUNNING adds the counters after it as " (3/2)",
// and an out-of-range state 9 gives the prefix with no colour.
TEST(CtiStatus, EnglishHasOnlyThePrefixAndTheCounters)
{
    auto info = std::make_unique<TCTIManagerInfo>();
    nLanguageIndex = 1;
    info->tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3;
    EXPECT_EQ(CtiClient::GetCTIStatus(*info).sText, QStringLiteral("CTI: "));
    info->tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
    info->nTotalSocketReadEvents = 3;
    info->nTotalProcessedEvents = 2;
    EXPECT_EQ(CtiClient::GetCTIStatus(*info).sText, QStringLiteral("CTI:  (3/2)"));
    info->tMainSocketClientStateMachine = static_cast<TMainSocketClientStateMachine_OPT>(9);
    EXPECT_EQ(CtiClient::GetCTIStatus(*info).sText, QStringLiteral("CTI: "));
    EXPECT_FALSE(CtiClient::GetCTIStatus(*info).bHasColour);
    // Restores Portuguese, the index the other tests expect. This line is reached even when an
    // EXPECT above fails, since EXPECT does not stop the test.
    nLanguageIndex = 0;
}

}  // namespace
