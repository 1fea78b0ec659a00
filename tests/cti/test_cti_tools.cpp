// The CTI tools: the scenario language and replay files of nuo-ctimanager,
// the server and the console's client together over loopback TCP, and the
// output of nuoconsole-cti-replay.
#include <QProcess>
#include <QTemporaryFile>

#include "CtiClientFixture.h"
#include "CtiManagerProcess.h"
#include "CtiReplayFile.h"
#include "CtiScript.h"
#include "CtiTestSupport.h"

namespace
{

// ---------------------------------------------------------------------------
// The scenario language: each command, run through the console's own
// stream code, gives the panel update it is meant to give.
// ---------------------------------------------------------------------------

struct ScriptCase {
    // Also used as the test's name suffix by the name generator below, so it may hold only
    // letters, digits and underscores, as gtest requires of parameter names.
    const char *name;
    // Scenario text, one command per line; in the cases below, blank lines and lines starting with
    // '#' produce no update.
    const char *script;
    // Panel updates expected from feed(), in order; an empty caller field shows up as a double
    // space, as in the unpark line.
    QStringList lines;
};

// gtest calls this to print the parameter in failure messages, so a failing case is shown by its
// name rather than as raw struct bytes.
void PrintTo(const ScriptCase &c, std::ostream *os)
{
    *os << c.name;
}

// Fixture for the table of scenario cases: the stream fixture supplies feed(), and each instance
// takes one ScriptCase as its parameter.
class ScriptCommands : public CtiStreamFixture, public testing::WithParamInterface<ScriptCase>
{
};

// Goes parse, then render each step to its block, then join the blocks into one stream and feed
// it, so the console's own stream code, not the parser, decides what each command becomes.
TEST_P(ScriptCommands, ExpandIntoBlocksTheConsoleReads)
{
    QVector<TCtiScriptStep> steps;
    QString error;
    // ASSERT so a scenario that fails to parse stops the case at once, with the parser's message
    // attached.
    ASSERT_TRUE(ParseCtiScript(QString::fromUtf8(GetParam().script), &steps, &error))
        << qPrintable(error);
    std::string stream;
    // Blocks are joined in step order into one buffer, the way they would arrive back to back from
    // the socket.
    for (const TCtiScriptStep &step : steps) stream += CtiScriptStepBlock(step).toStdString();
    // Compares the whole list, so an extra, missing or reordered update fails the case.
    EXPECT_EQ(feed(stream), GetParam().lines);
}

// Across the cases: giveup and timeout keep the caller on the NOTINUSE line while unpark clears
// it; dial yields one update and dialend none; noise, stamp, wait and comment lines add no updates
// at all.
INSTANTIATE_TEST_SUITE_P(
    Cti, ScriptCommands,
    testing::Values(
        ScriptCase{"Park",
                   "park 701 5511999990000 Maria Silva\nunpark 701\n",
                   {"parking 701 5511999990000 INUSE", "parking 701  NOTINUSE"}},
        ScriptCase{"GiveUpAndTimeout",
                   "park 705 1\ngiveup 705 1\npark 706 2\ntimeout 706 2\n",
                   {"parking 705 1 INUSE", "parking 705 1 NOTINUSE", "parking 706 2 INUSE",
                    "parking 706 2 NOTINUSE"}},
        ScriptCase{"JoinAndLeave",
                   "join 10001 1700.1 3001 Ana\njoin 10001 1700.2 3002\nleave 10001 1700.1\n",
                   {"queue join 10001 1", "queue join 10001 2", "queue leave 10001 1"}},
        ScriptCase{"PeerStatus",
                   "peer 20001 registered\npeer 20001 unreachable\npeer 20001 unregistered\n",
                   {"peer 20001 11 0", "peer 20001 2 0", "peer 20001 0 0"}},
        ScriptCase{"CallStates",
                   "peer 20002 ring\npeer 20002 ringing\npeer 20002 up\npeer 20002 hangup\n",
                   {"peer 20002 5 0", "peer 20002 6 0", "peer 20002 7 0", "peer 20002 11 0"}},
        ScriptCase{"DialBeginAndEnd", "peer 20123 dial\npeer 20123 dialend\n", {"peer 20123 4 0"}},
        ScriptCase{"Paused",
                   "peer 20001 paused\npeer 20001 unpaused\n",
                   {"peer 20001 11 1", "peer 20001 11 0"}},
        ScriptCase{"NoiseStampsAndWaits",
                   "# quiet\nnoise 5\nstamp\nwait 10\n\npeer 20001 registered\n",
                   {"peer 20001 11 0"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Parse errors carry the 1-based line of the first bad command followed by the reason.
TEST(CtiScript, ErrorsNameTheLine)
{
    QVector<TCtiScriptStep> steps;
    QString error;
    EXPECT_FALSE(ParseCtiScript(QStringLiteral("peer 20001 registered\nfly 1\n"), &steps, &error));
    EXPECT_EQ(error, QStringLiteral("line 2: unknown command 'fly'"));
    // A known command with too few arguments yields its usage text; only the prefix is checked
    // here.
    EXPECT_FALSE(ParseCtiScript(QStringLiteral("join 10001\n"), &steps, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("line 1: usage: join")));
    // The parking space is checked to be numeric; the message quotes the offending word.
    EXPECT_FALSE(ParseCtiScript(QStringLiteral("park seven 1\n"), &steps, &error));
    EXPECT_EQ(error, QStringLiteral("line 1: SPACE must be a number: 'seven'"));
    // Extension states come from a fixed list; any other word is refused with that word quoted.
    EXPECT_FALSE(ParseCtiScript(QStringLiteral("peer 20001 dancing\n"), &steps, &error));
    EXPECT_EQ(error, QStringLiteral("line 1: unknown extension state 'dancing'"));
}

// A wait does not delay inside a block: it becomes a step with only nWaitMs set, which leaves the
// sender to do the pausing.
TEST(CtiScript, WaitIsAStepOfItsOwn)
{
    QVector<TCtiScriptStep> steps;
    QString error;
    ASSERT_TRUE(ParseCtiScript(QStringLiteral("wait 250\npark 701 1\n"), &steps, &error));
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].nWaitMs, 250);
    // The empty block tells a wait step apart from a step that has something to send.
    EXPECT_TRUE(steps[0].sBlock.isEmpty());
    // Rendered blocks use CRLF line ends and end with an empty line, which marks the end of a
    // block in the stream.
    EXPECT_TRUE(steps[1].sBlock.startsWith("Event: ParkedCall\r\n"));
    EXPECT_TRUE(steps[1].sBlock.endsWith("\r\n\r\n"));
}

// A stamp goes out with the time it is sent, which a load client reads back
// from the block; other blocks carry none.
TEST(CtiScript, StampCarriesTheTimeItIsSent)
{
    // A stamp parses to a step like any other; its time is filled in only when the block is
    // rendered.
    QVector<TCtiScriptStep> steps;
    QString error;
    ASSERT_TRUE(ParseCtiScript(QStringLiteral("stamp\npark 701 1\n"), &steps, &error));
    ASSERT_EQ(steps.size(), 2);
    // Reading the clock just before and just after rendering brackets the moment the block is
    // built, so the stamp must fall between before and after.
    const int64_t before = CtiStampClockUs();
    const QByteArray stamp = CtiScriptStepBlock(steps[0]);
    const int64_t after = CtiStampClockUs();
    EXPECT_TRUE(stamp.startsWith("Event: UserEvent\r\n")) << stamp.constData();
    EXPECT_TRUE(stamp.endsWith("\r\n\r\n"));
    // CtiBlockStampUs reads the microsecond time back out of the rendered block text.
    const int64_t sent = CtiBlockStampUs(std::string_view(stamp.constData(), size_t(stamp.size())));
    EXPECT_GE(sent, before);
    EXPECT_LE(sent, after);
    const QByteArray park = CtiScriptStepBlock(steps[1]);
    // A block with no stamp reads back as -1, which a reader can use to tell stamped blocks from
    // the rest.
    EXPECT_EQ(CtiBlockStampUs(std::string_view(park.constData(), size_t(park.size()))), -1);
}

// Replay files accept LF or CRLF and come out as CRLF blocks; comment lines, MARK and omitted
// headings and '###' time lines are skipped, and a run of blank lines ends one block without
// adding empty ones.
TEST(CtiReplayFile, BlocksWithEitherLineEndCommentsAndCaptureHeadingsSkipped)
{
    const QByteArray text =
        "# a comment\n"
        "===== MARK 1797090169.7 PARK =====\n"
        "(omitted: 0 VarSet, 0 TestEvent blocks)\n"
        "\n"
        "### 1797090183.298\n"
        "Event: ParkedCall\r\n"
        "Exten: 701\r\n"
        "\r\n"
        "\n\n"
        "Response: Success\n"
        "Message: Authentication accepted\n"
        "\n"
        "Event: Leave\n"
        "Challenge:\n";
    // Traced: the headings and comment go, ParkedCall ends at its CRLF blank line, the extra blank
    // lines give nothing, Response ends at its blank line, and Leave ends at the end of the file
    // with no blank line after it.
    const QVector<QByteArray> blocks = ParseCtiReplayFile(text);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0], QByteArray("Event: ParkedCall\r\nExten: 701\r\n\r\n"));
    EXPECT_EQ(blocks[1],
              QByteArray("Response: Success\r\nMessage: Authentication accepted\r\n\r\n"));
    // A header with an empty value, like Challenge:, is kept and the block still gets its closing
    // empty line.
    EXPECT_EQ(blocks[2], QByteArray("Event: Leave\r\nChallenge:\r\n\r\n"));
}

// ---------------------------------------------------------------------------
// nuo-ctimanager and the console's client over loopback TCP
// ---------------------------------------------------------------------------

QString WriteTemp(QTemporaryFile &file, const QByteArray &text)
{
    // QTemporaryFile creates the file on open and keeps it on disk after close until the object is
    // destroyed, so the server can read it by name while the test runs.
    file.open();
    file.write(text);
    file.close();
    return file.fileName();
}

// Runs the console's real socket client against a nuo-ctimanager child process on loopback.
class CtiManagerTogether : public CtiClientFixture
{
protected:
    bool startConsole(int port)
    {
        // The configuration is pointed at the same loopback address and port that are passed to
        // StartSocketClient below.
        MyConfigInfo.MyConfigCTIManagerInfo.sServerIP = QStringLiteral("127.0.0.1");
        MyConfigInfo.MyConfigCTIManagerInfo.nServerPort = port;
        return CtiClient::StartSocketClient(QStringLiteral("127.0.0.1"), port);
    }
};

// Seven scenario lines give seven events, and the tables hold only what is left after them: queue
// 10002 is gone after its leave, and 20002 keeps its ringing state with the paused flag set to 1.
TEST_F(CtiManagerTogether, ConsoleReachesRunningAndKeepsItsTablesFromAScript)
{
    QTemporaryFile script;
    WriteTemp(script,
              "peer 20001 registered\n"
              "peer 20002 ringing\n"
              "join 10001 1700.1 5511999990000 Maria\n"
              "join 10002 1700.2 5511888880000\n"
              "leave 10002 1700.2\n"
              "park 703 5511777770000\n"
              "peer 20002 paused\n");
    CtiManagerProcess server;
    ASSERT_TRUE(server.start({QStringLiteral("--script"), script.fileName()}));
    ASSERT_TRUE(startConsole(server.port()));
    // Waits for the handshake to finish first; events are only counted once the client is running.
    ASSERT_TRUE(WaitFor([this] { return state() == MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING; }));
    ASSERT_TRUE(WaitFor([this] { return info().nTotalProcessedEvents == 7; }));
    EXPECT_EQ(DumpCtiTables(info().MyClientSocketInfo),
              (QStringList{"table parking 703 INUSE", "table peer 20001 11 0",
                           "table peer 20002 6 1", "table queue 10001 1 1700.1 5511999990000 1"}));
    // The server logs what the console asked for during the handshake, which shows the console
    // sent its configured queues, extensions and parking spaces.
    const QString log = server.log();
    EXPECT_TRUE(log.contains(QStringLiteral("asked for queues (10001,10002)"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("asked for extensions (20001,20002)")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("asked for parking spaces (701,702,703,704,705,706,707,708,709,710)")));
    EXPECT_TRUE(log.contains(QStringLiteral("token rQ4vLm#")));
}

// Replays two blocks in a loop at the given rate while two consoles are attached, checking that
// both are fed at the same time.
TEST_F(CtiManagerTogether, ReplayedStreamInALoopReachesEveryConsole)
{
    QTemporaryFile replay;
    WriteTemp(replay,
              "# two blocks, over and over\n"
              "Event: Newexten\nChannel: SIP/trunk-1\nExten: 701\n\n"
              "Event: PeerStatus\nPeer: SIP/20001\nPeerStatus: Registered\n\n");
    CtiManagerProcess server;
    ASSERT_TRUE(
        server.start({QStringLiteral("--replay"), replay.fileName(), QStringLiteral("--loop"),
                      QStringLiteral("--rate"), QStringLiteral("2000")}));
    ASSERT_TRUE(startConsole(server.port()));
    // 200 events means the two-block file has looped many times over.
    ASSERT_TRUE(WaitFor([this] { return info().nTotalProcessedEvents >= 200; }));
    EXPECT_EQ(info().MyClientSocketInfo.vPeerList[20001].nPeerState, PEER_STATE_AVAILABLE);

    // A second console (a plain socket here) is served at the same time.
    QTcpSocket other;
    other.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.port()));
    QByteArray received;
    // Reads until the prompt shows up, then clears the buffer so the next prompt is not matched
    // against text already seen, and sends the reply.
    auto answer = [&](const QByteArray &prompt, const QByteArray &reply) {
        // readAll is appended on every poll because a prompt may arrive split over several reads.
        if (!WaitFor([&] { return (received += other.readAll()).contains(prompt); }))
            return false;
        received.clear();
        other.write(reply);
        return true;
    };
    ASSERT_TRUE(answer("Welcome to CTIManager 1.0", "MyAppID: Other\r\n"));
    ASSERT_TRUE(answer("Token:  ?", "MyAppToken: x\r\n"));
    // Empty lists for queues and parking spaces and a single extension are enough to complete the
    // handshake.
    ASSERT_TRUE(answer("QueueInfo:  ?", "GetQueueInfo: ()\r\n"));
    ASSERT_TRUE(answer("PeerInfo:  ?", "GetPeerInfo: (20001)\r\n"));
    ASSERT_TRUE(answer("FeatureParkInfo:  ?", "GetFeatureParkInfo: ()\r\n"));
    ASSERT_TRUE(answer("Server is ready and up!", "Server is ready and up!\r\n"));
    // The raw socket must see at least ten looped PeerStatus blocks of its own.
    EXPECT_TRUE(
        WaitFor([&] { return (received += other.readAll()).count("Event: PeerStatus") >= 10; }));
    // Meanwhile the first console must keep counting, by more than ten further events.
    const int before = info().nTotalProcessedEvents;
    EXPECT_TRUE(WaitFor([&] { return info().nTotalProcessedEvents > before + 10; }));
    // The server numbers consoles in the order they connect, so the raw socket is console 2.
    EXPECT_TRUE(server.log().contains(QStringLiteral("console 2 running")));
}

// Lines appended to a followed file reach the consoles while the main
// script plays: each as a scenario of its own, whole lines only, a bad line
// named in the log and left out.
TEST_F(CtiManagerTogether, LinesAppendedToAFollowedFileArePlayedAsTheyCome)
{
    QTemporaryFile script;
    WriteTemp(script, "peer 20001 registered\n");
    QTemporaryFile followed;
    // Text already in the followed file at start is never played; only what is appended afterwards
    // is.
    WriteTemp(followed, "park 709 1 written before the start, never played\n");
    CtiManagerProcess server;
    ASSERT_TRUE(server.start({QStringLiteral("--script"), script.fileName(),
                              QStringLiteral("--follow"), followed.fileName()}));
    ASSERT_TRUE(startConsole(server.port()));
    // The main script's single event arriving shows the console is running before anything is
    // appended.
    ASSERT_TRUE(WaitFor([this] { return info().nTotalProcessedEvents == 1; }));
    const auto &tables = info().MyClientSocketInfo;
    auto parked = [&](int space) {
        return tables.vParkinglotList[space].tParkinglotState == PARKINGLOT_STATE_INUSE;
    };

    // Each append opens the file afresh in append mode; the QFile closes and flushes when the
    // lambda returns.
    auto append = [&](const QByteArray &text) {
        QFile file(followed.fileName());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(text);
    };
    append("park 705 11987650011 Mariana Souza; peer 20002 ringing\n"
           "fly 1\n"
           "park 706 4130305050; wait 300; unpark 706\n"
           "unpark 705");
    ASSERT_TRUE(WaitFor([&] { return parked(705) && parked(706); }));
    EXPECT_EQ(tables.vPeerList[20002].nPeerState, PEER_STATE_RINGING);
    EXPECT_TRUE(WaitFor([&] { return !parked(706); }));
    EXPECT_TRUE(parked(705)) << "a line is played only once it is whole";
    EXPECT_FALSE(parked(709));
    append("\n");
    EXPECT_TRUE(WaitFor([&] { return !parked(705); }));
    EXPECT_TRUE(server.log().contains(QStringLiteral(
        "line 2 left out (line 1: unknown command 'fly'): fly 1")))
        << qPrintable(server.log());
}

// A console that stops reading is dropped once far behind; the others go on
// at full speed meanwhile.
TEST_F(CtiManagerTogether, AStalledConsoleHoldsUpNobody)
{
    // A hundred Newexten blocks followed by one PeerStatus make a long loop with no --rate, so the
    // server sends as fast as it can.
    QTemporaryFile replay;
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text +=
            "Event: Newexten\nChannel: SIP/trunk-1\nApplication: Queue\nAppData: 10001,t,,,300\n"
            "Uniqueid: 1797090211.0\nLinkedid: 1797090211.0\n\n";
    text += "Event: PeerStatus\nPeer: SIP/20001\nPeerStatus: Registered\n\n";
    WriteTemp(replay, text);
    CtiManagerProcess server;
    ASSERT_TRUE(
        server.start({QStringLiteral("--replay"), replay.fileName(), QStringLiteral("--loop")}));

    // This socket connects first, so the server counts it as console 1.
    QTcpSocket stalled;  // completes its handshake, then never reads again
    stalled.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.port()));
    QByteArray received;
    for (const auto &[prompt, reply] : std::initializer_list<std::pair<QByteArray, QByteArray>>{
             {"Welcome to CTIManager 1.0", "MyAppID: Stalled\r\n"},
             {"Token:  ?", "MyAppToken: x\r\n"},
             {"QueueInfo:  ?", "GetQueueInfo: ()\r\n"},
             {"PeerInfo:  ?", "GetPeerInfo: ()\r\n"},
             {"FeatureParkInfo:  ?", "GetFeatureParkInfo: ()\r\n"},
             {"Server is ready and up!", "Server is ready and up!\r\n"}}) {
        ASSERT_TRUE(WaitFor([&] { return (received += stalled.readAll()).contains(prompt); }));
        received.clear();
        stalled.write(reply);
        // Makes sure each reply has actually been written to the socket before the next prompt is
        // awaited.
        ASSERT_TRUE(stalled.waitForBytesWritten(5000));
    }
    // With Qt's read buffer capped at one byte, the socket stops draining the kernel, so the
    // kernel buffers and then the server's queue for this console fill up.
    stalled.setReadBufferSize(1);  // from now on the kernel buffers fill up
    ASSERT_TRUE(startConsole(server.port()));
    // Dropping the stalled console may take a while; up to 120 s is allowed.
    ASSERT_TRUE(WaitFor([&] { return server.log().contains(QStringLiteral("console 1 dropped")); },
                        120000));
    const int before = info().nTotalProcessedEvents;
    // After the drop, the real console must still go on to process more than 10,000 further
    // events.
    EXPECT_TRUE(WaitFor([&] { return info().nTotalProcessedEvents > before + 10000; }));
    EXPECT_EQ(info().MyClientSocketInfo.vPeerList[20001].nPeerState, PEER_STATE_AVAILABLE);
}

// With --welcome-after-greeting the console is connected but stays in STARTING for a while, then
// still receives the script's one event.
TEST_F(CtiManagerTogether, WelcomeAfterTheGreeting)
{
    QTemporaryFile script;
    WriteTemp(script, "park 701 1\n");
    CtiManagerProcess server;
    ASSERT_TRUE(server.start({QStringLiteral("--script"), script.fileName(),
                              QStringLiteral("--welcome-after-greeting")}));
    ASSERT_TRUE(startConsole(server.port()));
    ASSERT_TRUE(WaitFor([this] { return m_socket.isConnected(); }));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING);
    EXPECT_TRUE(WaitFor([this] { return info().nTotalProcessedEvents == 1; }));
    EXPECT_TRUE(server.log().contains(QStringLiteral("console 1 greeted")));
}

TEST_F(CtiManagerTogether, ConsoleComesBackAfterTheServerRestarts)
{
    QTemporaryFile script;
    WriteTemp(script, "peer 20001 registered\n");
    // Held through a unique_ptr so the server can be torn down mid-test and a new one started in
    // its place.
    auto server = std::make_unique<CtiManagerProcess>();
    ASSERT_TRUE(server->start({QStringLiteral("--script"), script.fileName()}));
    const int port = server->port();
    ASSERT_TRUE(startConsole(port));
    ASSERT_TRUE(WaitFor([this] { return info().nTotalProcessedEvents == 1; }));
    // Destroying the server object ends the server, which the console must notice by flagging a
    // reconnect and falling back to NONE.
    server.reset();
    ASSERT_TRUE(WaitFor([this] { return info().bReconnecting; }));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE);

    QTemporaryFile second;
    WriteTemp(second, "peer 20001 unreachable\n");
    server = std::make_unique<CtiManagerProcess>();
    ASSERT_TRUE(server->start({QStringLiteral("--script"), second.fileName(),
                               QStringLiteral("--port"), QString::number(port)}));
    int ticks = 0;
    // Calls the reconnect duty over and over, as timer ticks would, until it returns true.
    while (!CtiClient::MainTimerReconnectDuty(ticks)) {
    }
    // The second script's unreachable maps to PEER_STATE_OTHER, which can only arrive over the new
    // connection.
    ASSERT_TRUE(WaitFor([this] {
        return info().MyClientSocketInfo.vPeerList[20001].nPeerState == PEER_STATE_OTHER;
    }));
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING);
}

// A thousand load clients connect and finish their handshakes; a scenario
// then played to all of them reaches every one whole: the same number of
// blocks each, none lost, none twice.
TEST_F(CtiManagerTogether, AThousandLoadClientsEachReceiveEveryBlock)
{
    constexpr int kClients = 1000;
    QTemporaryFile script;  // the main scenario waits; the test plays its own
    // The hour-long wait keeps the main scenario silent for the whole test; the blocks come from
    // the followed file instead.
    WriteTemp(script, "wait 3600000\npeer 20001 registered\n");
    QTemporaryFile followed;
    WriteTemp(followed, "");
    CtiManagerProcess server;
    ASSERT_TRUE(server.start({QStringLiteral("--script"), script.fileName(),
                              QStringLiteral("--follow"), followed.fileName()}));
    // The load tool checks every client against --expect-blocks and writes a one-line summary.
    QProcess load;
    load.start(QStringLiteral(NUO_CTI_LOAD),
               {QStringLiteral("--port"), QString::number(server.port()),
                QStringLiteral("--clients"), QString::number(kClients),
                QStringLiteral("--expect-blocks"), QStringLiteral("12"),
                QStringLiteral("--duration"), QStringLiteral("120")});
    ASSERT_TRUE(load.waitForStarted(10000));
    // Every console is running once the server has logged it so: the
    // blocks played after that reach all of them.
    ASSERT_TRUE(WaitFor([&] { return server.log().count(QStringLiteral(" running\n")) == kClients; },
                        120000))
        << qPrintable(server.log().right(2000));
    QFile file(followed.fileName());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Nine commands, with noise 4 counting as four blocks: 1+1+1+1+4+1+1+1+1 = 12, which is the
    // value passed as --expect-blocks.
    file.write("stamp; park 701 1; peer 20001 registered; join 10001 1700.1 3001 Ana; noise 4; "
               "leave 10001 1700.1; unpark 701; peer 20002 ringing; stamp\n");
    file.close();
    ASSERT_TRUE(load.waitForFinished(180000));
    const QString out = QString::fromUtf8(load.readAllStandardOutput());
    EXPECT_EQ(load.exitCode(), 0) << qPrintable(out + QString::fromUtf8(load.readAllStandardError()));
    // "12 to 12" is the lowest and highest block count across clients, so every client got exactly
    // 12 blocks.
    EXPECT_TRUE(out.contains(QStringLiteral("clients 1000 running, 0 lost; blocks per client 12 "
                                            "to 12, expected 12")))
        << qPrintable(out);
    // None of the 1000 connections may drop while the blocks are delivered.
    EXPECT_EQ(server.log().count(QStringLiteral("disconnected")), 0);
}

// ---------------------------------------------------------------------------
// nuoconsole-cti-replay
// ---------------------------------------------------------------------------

struct ReplayRun {
    // Left at -1 when no run result is filled in.
    int exitCode = -1;
    QString out;
    QString err;
};

// NUOCONSOLE_USER_DIR points the tool at a temporary directory, so its configuration comes from
// there and not from the user's own files.
ReplayRun RunReplay(const QStringList &arguments, const QString &userDir)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUOCONSOLE_USER_DIR"), userDir);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(NUO_CTI_REPLAY), arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Seven blocks: each peer, queue and parking update appears once, and queue 10002 ends with a
// single caller, 1700.2.
const QByteArray kReplayStream =
    "Event: PeerStatus\r\nPeer: SIP/20002\r\nPeerStatus: Registered\r\n\r\n"
    "Event: ParkedCall\r\nExten: 702\r\nCallerIDNum: 5511\r\n\r\n"
    "Event: Join\r\nQueue: 10002\r\nCallerIDNum: 3001\r\nPosition: 1\r\nUniqueid: 1700.1\r\n\r\n"
    "Event: Join\r\nQueue: 10002\r\nCallerIDNum: 3002\r\nPosition: 2\r\nUniqueid: 1700.2\r\n\r\n"
    "Event: Leave\r\nQueue: 10002\r\nUniqueid: 1700.1\r\n\r\n"
    "Event: QueueMemberPaused\r\nLocation: SIP/20001\r\nPaused: 1\r\n\r\n"
    "Event: ParkedCall\r\nExten: 711\r\nCallerIDNum: 9\r\n\r\n";

TEST(CtiReplayTool, PrintsUpdatesThenTablesWithTheGivenConfiguration)
{
    QTemporaryDir home;
    QTemporaryFile stream;
    WriteTemp(stream, kReplayStream);
    // The same stream is read in chunks of 1, 5 and 100000 bytes, and the output must be identical
    // each time, however the blocks are split.
    for (const char *chunk : {"1", "5", "100000"}) {
        const ReplayRun run =
            RunReplay({stream.fileName(), QStringLiteral("--queues"), QStringLiteral("10002"),
                       QStringLiteral("--peers"), QStringLiteral("20001,20002"),
                       QStringLiteral("--parking-ext"), QStringLiteral("701"),
                       QStringLiteral("--chunk"), QString::fromLatin1(chunk)},
                      home.path() + QStringLiteral("/"));
        // Updates print as blocks arrive, then the final tables in sorted order; 711 is listed
        // with parking extension 701.
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        EXPECT_EQ(run.out.toStdString(), std::string("peer 20002 11 0\n"
                                                     "parking 702 5511 INUSE\n"
                                                     "queue join 10002 1\n"
                                                     "queue join 10002 2\n"
                                                     "queue leave 10002 1\n"
                                                     "peer 20001 11 1\n"
                                                     "parking 711 9 INUSE\n"
                                                     "table parking 702 INUSE\n"
                                                     "table parking 711 INUSE\n"
                                                     "table peer 20001 11 1\n"
                                                     "table peer 20002 11 0\n"
                                                     "table queue 10002 2 1700.2 3002 2\n"))
            << "chunk " << chunk;
    }
}

TEST(CtiReplayTool, DefaultsComeFromTheConfiguredFiles)
{
    // With no options, the queue, peer and parking lists are read from ini files under Lib/ in the
    // user directory.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Lib"));
    auto write = [&](const char *name, const QByteArray &text) {
        QFile file(home.path() + QStringLiteral("/Lib/") + QLatin1String(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    };
    write("Config_Queues.ini", "[QUEUE]\r\nQUEUESLIST=10002\r\n");
    write("Config_Peers.ini", "[PEER]\r\nPEERSLIST=20002\r\n");
    write("Config_Parkinglot.ini", "[PARKINGLOT]\r\nPARKINGLOTEXT=700\r\n");
    QTemporaryFile stream;
    WriteTemp(stream, kReplayStream);
    const ReplayRun run = RunReplay({stream.fileName()}, home.path() + QStringLiteral("/"));
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // Only 20002 is configured, so the 20001 pause is left out, and with parking extension 700 the
    // 711 park is left out too.
    EXPECT_EQ(run.out.toStdString(), std::string("peer 20002 11 0\n"
                                                 "parking 702 5511 INUSE\n"
                                                 "queue join 10002 1\n"
                                                 "queue join 10002 2\n"
                                                 "queue leave 10002 1\n"
                                                 "table parking 702 INUSE\n"
                                                 "table peer 20002 11 0\n"
                                                 "table queue 10002 2 1700.2 3002 2\n"));
}

TEST(CtiReplayTool, BadArgumentsAreRefused)
{
    QTemporaryDir home;
    // Exit code 2 covers each refusal: no stream file, a file that does not exist, and a chunk
    // size of 0.
    EXPECT_EQ(RunReplay({}, home.path()).exitCode, 2);
    EXPECT_EQ(RunReplay({QStringLiteral("/nonexistent/file")}, home.path()).exitCode, 2);
    QTemporaryFile stream;
    WriteTemp(stream, kReplayStream);
    EXPECT_EQ(
        RunReplay({stream.fileName(), QStringLiteral("--chunk"), QStringLiteral("0")}, home.path())
            .exitCode,
        2);
}

}  // namespace
