// The AMI translation of nuo-ctimanager without a PBX: the raw traffic of a
// real Asterisk 22 (data/asterisk22-capture.txt) goes through the
// translation and then through the console's own stream processing, and
// the console's tables must tell the truth of each step.
#include <gtest/gtest.h>

#include <QFile>

#include "AmiEventSource.h"
#include "AmiTranslate.h"
#include "CtiClientFixture.h"
#include "CtiConnection.h"

namespace
{

// The capture's AMI messages in order, each with the step it belongs to.
struct TCapturedMessage {
    // The name after "===== MARK" of the step the message was captured in.
    QString sStep;
    TAmiMessage message;
};

// Blank lines end a block. "###", "(omitted" and other "=====" lines are skipped, and lines before
// the first MARK are ignored. A missing file yields an empty list, which the first test's
// ASSERT_GT catches.
QList<TCapturedMessage> LoadCapture()
{
    QFile file(QStringLiteral(NUO_PBX_DATA "/asterisk22-capture.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TCapturedMessage> out;
    QString step;
    QByteArray block;
    const auto flush = [&] {
        if (!block.isEmpty()) {
            // The added CRLF leaves the block ending in an empty line, so TakeAmiMessages sees it
            // as complete.
            QByteArray text = block + "\r\n";
            for (const TAmiMessage &m : TakeAmiMessages(&text)) out.append({step, m});
        }
        block.clear();
    };
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("===== MARK")) {
            flush();
            // The name starts after the first space found from index 11, i.e. after the token
            // following "MARK". For example, "===== MARK 3 CALL =====" gives step "CALL".
            step = QString::fromUtf8(line.mid(line.indexOf(' ', 11) + 1))
                       .remove(QStringLiteral(" ====="));
        } else if (line.startsWith("###") || line.startsWith("(omitted") ||
                   line.startsWith("=====")) {
            continue;
        } else if (line.trimmed().isEmpty()) {
            flush();
        } else if (!step.isEmpty()) {
            block += line + "\r\n";
        }
    }
    flush();
    return out;
}

class AmiTranslation : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts from empty tables following queues 10001-10002, peers 20001-20002 and
        // parking extension 700. The client is marked RUNNING before any block is fed, and
        // TearDown sets it back to NONE.
        TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
        info.MyClientSocketInfo = TClientSocketInfo();
        info.sSaveLastPartOfMessage.clear();
        info.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
        MarkCtiTablesFromLists(info.MyClientSocketInfo, QStringLiteral("10001,10002"),
                               QStringLiteral("20001,20002"), 700);
        CtiClient::AttachPanelView(&m_panels);
    }
    void TearDown() override
    {
        CtiClient::AttachPanelView(nullptr);
        MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine =
            MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE;
    }
    TClientSocketInfo &tables() { return MyAppControl.MyCTIManagerInfo.MyClientSocketInfo; }

    // Translates the capture's messages up to (not including) the step
    // whose name starts with 'until', and gives the console what a console
    // that asked for everything would get.
    void playUntil(const QString &until)
    {
        // m_next persists, so each call continues where the last one stopped. All messages share
        // m_state across calls. An 'until' that no step name starts with plays everything left.
        for (; m_next < m_capture.size() && !m_capture[m_next].sStep.startsWith(until); ++m_next) {
            const QByteArray blocks = AmiBlocksForConsole(
                m_request, TranslateAmiEvent(m_capture[m_next].message, &m_state));
            m_stream += blocks;
            if (!blocks.isEmpty())
                CtiClient::SocketClientRead(blocks);
        }
    }

    RecordingPanels m_panels;
    QList<TCapturedMessage> m_capture = LoadCapture();
    int m_next = 0;
    TAmiPbxState m_state;
    QByteArray m_stream;
    // The console's request: a client name, a password string, its queues, peers and parking
    // spaces 701-710.
    TCtiConsoleRequest m_request{QStringLiteral("SocketClientTest"), QStringLiteral("rQ4vLm#"),
                                 QStringLiteral("10001,10002"), QStringLiteral("20001,20002"),
                                 QStringLiteral("701,702,703,704,705,706,707,708,709,710")};
};

TEST_F(AmiTranslation, CaptureStepsReachTheConsoleTablesTruthfully)
{
    ASSERT_GT(m_capture.size(), 100);
    // Each playUntil stops just before the named step, so every check below sees the tables as
    // left by all earlier steps.
    playUntil(QStringLiteral("CALL"));
    EXPECT_EQ(tables().vPeerList[20001].nPeerState, PEER_STATE_AVAILABLE);  // Reachable
    playUntil(QStringLiteral("PARK"));
    EXPECT_EQ(tables().vPeerList[20001].nPeerState, PEER_STATE_AVAILABLE);  // hung up
    playUntil(QStringLiteral("RETRIEVE"));
    EXPECT_EQ(tables().vParkinglotList[701].tParkinglotState, PARKINGLOT_STATE_INUSE);
    EXPECT_EQ(tables().vParkinglotList[702].tParkinglotState, PARKINGLOT_STATE_NOTINUSE);
    playUntil(QStringLiteral("QUEUE answered"));
    EXPECT_EQ(tables().vParkinglotList[701].tParkinglotState, PARKINGLOT_STATE_NOTINUSE);

    // Queue: the caller is in the table while waiting, and gone after.
    const auto callers = [&](int queue) {
        int n = 0;
        for (int i = 1; i <= QUEUE_CALLER_SLOTS; ++i)
            n += tables().vQueueList[queue].bCallerUsed[i];
        return n;
    };
    playUntil(QStringLiteral("QUEUE abandon"));
    EXPECT_EQ(callers(10001), 0);
    EXPECT_EQ(tables().vQueueList[10001].nLastInsertCounter, 1);
    playUntil(QStringLiteral("PICKUP"));
    EXPECT_EQ(callers(10001), 0);
    EXPECT_EQ(tables().vQueueList[10001].nLastInsertCounter, 2);
    playUntil(QStringLiteral("BAD PASSWORD"));
    EXPECT_EQ(tables().vPeerList[20001].nPeerState, PEER_STATE_UNREGISTERED);
    playUntil(QStringLiteral("~end~"));

    // What the console may never see: a second "Exten: " in a parking
    // block, a PJSIP name, a modern event name.
    for (const QByteArray &block : m_stream.split('\r')) {
        EXPECT_FALSE(block.contains("PJSIP/")) << block.toStdString();
        EXPECT_FALSE(block.contains("Event: QueueCaller")) << block.toStdString();
    }
    int from = 0;
    // Walks the stream block by block; each block runs from 'from' up to the next empty line.
    for (int end; (end = m_stream.indexOf("\r\n\r\n", from)) >= 0; from = end + 4) {
        const QByteArray block = m_stream.mid(from, end - from);
        if (block.contains("Event: ParkedCall") || block.contains("Event: UnParkedCall")) {
            EXPECT_EQ(block.count("Exten: "), 1) << block.toStdString();
        }
        EXPECT_LE(block.count("Channel: SIP/2"), 1) << block.toStdString();
        EXPECT_LE(block.count("CallerIDNum: "), 1) << block.toStdString();
    }
}

// Asterisk reports an abandoned caller as Abandon and Leave: one Leave.
TEST_F(AmiTranslation, AbandonedCallerLeavesOnce)
{
    // Up to PICKUP the capture holds two queue callers, one of them abandoned. Asterisk's Abandon
    // must not add a second Leave for it, so exactly two Joins and two Leaves reach the console.
    playUntil(QStringLiteral("PICKUP"));
    int from = 0, leaves = 0, joins = 0;
    for (int end; (end = m_stream.indexOf("\r\n\r\n", from)) >= 0; from = end + 4) {
        leaves += m_stream.mid(from, end - from).startsWith("Event: Leave") ? 1 : 0;
        joins += m_stream.mid(from, end - from).startsWith("Event: Join") ? 1 : 0;
    }
    EXPECT_EQ(joins, 2);
    EXPECT_EQ(leaves, 2);
}

// A console only hears of what it asked for.
TEST_F(AmiTranslation, ConsoleGetsOnlyItsQueuesExtensionsAndSpaces)
{
    // Eight blocks, four of them about what the request follows: Join 10001, peer 20002, space 705
    // and the Newstate of 20001. Queue 10003, peer 20009, space 711 and channel SIP/2001 lie
    // outside it.
    const QByteArray blocks =
        "Event: Join\r\nQueue: 10001\r\nUniqueid: 1\r\n\r\n"
        "Event: Join\r\nQueue: 10003\r\nUniqueid: 2\r\n\r\n"
        "Event: PeerStatus\r\nPeer: SIP/20002\r\nPeerStatus: Registered\r\n\r\n"
        "Event: PeerStatus\r\nPeer: SIP/20009\r\nPeerStatus: Registered\r\n\r\n"
        "Event: ParkedCall\r\nExten: 705\r\n\r\n"
        "Event: ParkedCall\r\nExten: 711\r\n\r\n"
        "Event: Newstate\r\nChannel: SIP/20001-00000001\r\nChannelStateDesc: Ringing\r\n\r\n"
        "Event: Newstate\r\nChannel: SIP/2001-00000001\r\nChannelStateDesc: Ringing\r\n\r\n";
    int count = 0;
    const QByteArray mine = AmiBlocksForConsole(m_request, blocks, &count);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(mine.contains("Queue: 10001"));
    EXPECT_FALSE(mine.contains("Queue: 10003"));
    EXPECT_TRUE(mine.contains("SIP/20002"));
    EXPECT_FALSE(mine.contains("SIP/20009"));
    EXPECT_TRUE(mine.contains("Exten: 705"));
    EXPECT_FALSE(mine.contains("Exten: 711"));
    EXPECT_FALSE(mine.contains("SIP/2001-"));
}

// A console that connects late gets the whole truth of what it follows,
// free spaces and callers that left included (its tables may be stale).
TEST_F(AmiTranslation, HandshakeStateBringsAStaleConsoleToTheTruth)
{
    // The console's stale view: 703 taken, a caller in 10001, 20001 ringing.
    CtiClient::SocketClientRead(
        "Event: ParkedCall\r\nExten: 703\r\nCallerIDNum: 5550000\r\n\r\n"
        "Event: Join\r\nQueue: 10001\r\nPosition: 1\r\nCallerIDNum: 5551111\r\nUniqueid: "
        "old.1\r\n\r\n"
        "Event: Newstate\r\nChannel: SIP/20001-0001\r\nChannelStateDesc: Ringing\r\n\r\n");
    ASSERT_TRUE(tables().vQueueList[10001].bCallerUsed[1]);

    // Caller old.1 is appended and then its leave goes through TranslateAmiEvent, so truth is in
    // whatever shape the translation leaves after that caller has left.
    TAmiPbxState truth;
    TAmiMessage leave;
    leave.vFields = {{"Event", "QueueCallerLeave"}, {"Queue", "10001"}, {"Uniqueid", "old.1"}};
    truth.vQueues[10001].append({"old.1", "PJSIP/20002-1", "5551111", "A", "1"});
    TranslateAmiEvent(leave, &truth);
    truth.vParked[705] = TAmiParkedCall{"PJSIP/20002-2", "5552222", "B", "u.5"};
    truth.vQueues[10002].append({"u.9", "PJSIP/20002-3", "5553333", "C", "1"});
    truth.vPeerState[20001] = "Registered";
    truth.vPeerState[20002] = "Up";
    truth.vPaused[{10001, 20002}] = true;

    // A full state from an empty start: the console must free 703 and empty 10001's slot although
    // truth never mentions them. So the full form also covers every followed item absent from the
    // state.
    CtiClient::SocketClientRead(
        AmiBlocksForConsole(m_request, AmiStateBlocks(TAmiPbxState{}, truth, true)));
    EXPECT_EQ(tables().vParkinglotList[703].tParkinglotState, PARKINGLOT_STATE_NOTINUSE);
    EXPECT_EQ(tables().vParkinglotList[705].tParkinglotState, PARKINGLOT_STATE_INUSE);
    EXPECT_FALSE(tables().vQueueList[10001].bCallerUsed[1]);
    EXPECT_TRUE(tables().vQueueList[10002].bCallerUsed[1]);
    EXPECT_EQ(tables().vQueueList[10002].sCallerIDNum[1], QStringLiteral("5553333"));
    EXPECT_EQ(tables().vPeerList[20001].nPeerState, PEER_STATE_AVAILABLE);
    EXPECT_EQ(tables().vPeerList[20002].nPeerState, PEER_STATE_UP);
    EXPECT_TRUE(tables().vPeerList[20002].bPeerPaused);
}

// After Asterisk restarts, the difference between the old and the new
// state reaches the consoles: what ended meanwhile ends, what began begins.
TEST_F(AmiTranslation, ResyncSendsWhatChangedWhileAway)
{
    TAmiPbxState before;
    before.vParked[701] = TAmiParkedCall{"PJSIP/20002-1", "5550001", "A", "u.1"};
    before.vQueues[10001].append({"u.2", "PJSIP/20002-2", "5550002", "B", "1"});
    before.vPeerState[20001] = "Up";
    CtiClient::SocketClientRead(
        AmiBlocksForConsole(m_request, AmiStateBlocks(TAmiPbxState{}, before, true)));
    ASSERT_EQ(tables().vParkinglotList[701].tParkinglotState, PARKINGLOT_STATE_INUSE);
    ASSERT_TRUE(tables().vQueueList[10001].bCallerUsed[1]);

    TAmiPbxState after;  // a restarted Asterisk: nothing parked, nobody waiting
    after.vPeerState[20001] = "Unregistered";
    // With false only the difference is sent: the parked call and the waiting caller end, and
    // 20001's state changes.
    const QByteArray diff = AmiStateBlocks(before, after, false);
    CtiClient::SocketClientRead(AmiBlocksForConsole(m_request, diff));
    EXPECT_EQ(tables().vParkinglotList[701].tParkinglotState, PARKINGLOT_STATE_NOTINUSE);
    EXPECT_FALSE(tables().vQueueList[10001].bCallerUsed[1]);
    EXPECT_EQ(tables().vPeerList[20001].nPeerState, PEER_STATE_UNREGISTERED);
    // Identical states yield no blocks at all.
    EXPECT_TRUE(AmiStateBlocks(after, after, false).isEmpty());
}

// Bad AMI input: broken lines, no colon, a message split anywhere, huge
// values, line breaks smuggled in a value.
TEST_F(AmiTranslation, MessagesSplitAnywhereAndOddLinesAreSafe)
{
    const QByteArray text =
        "Asterisk Call Manager/11.0.0\r\n"
        "Response: Success\r\nMessage: Authentication accepted\r\n\r\n"
        "Event: PeerStatus\r\nno colon here\r\nPeer: PJSIP/20001\r\nPeerStatus: Reachable\r\n\r\n"
        "Event: Newstate\r\nChannel: PJSIP/20001-01\r\nChannelStateDesc: Ring\rX\r\n\r\n";
    // Cuts the text at every byte position, so message boundaries and CRLF pairs are split in
    // every possible place. The banner has no empty line after it, so it belongs to the first of
    // the three messages.
    for (int cut = 0; cut <= text.size(); ++cut) {
        QByteArray buffer = text.left(cut);
        QList<TAmiMessage> got = TakeAmiMessages(&buffer);
        buffer += text.mid(cut);
        got += TakeAmiMessages(&buffer);
        ASSERT_EQ(got.size(), 3) << cut;
        EXPECT_TRUE(buffer.isEmpty());
        TAmiPbxState state;
        // The Newstate value holds a bare "\rX"; the translation must give exactly one block and
        // must not carry that break into it.
        const QByteArray blocks = TranslateAmiEvent(got[2], &state);
        EXPECT_EQ(blocks.count("\r\n\r\n"), 1);
        EXPECT_FALSE(blocks.contains("\rX"));
    }
    // A 1 MiB caller name must still give a caller in slot 1 of 10001.
    TAmiMessage huge;
    huge.vFields = {{"Event", "QueueCallerJoin"},
                    {"Queue", "10001"},
                    {"CallerIDName", QByteArray(1 << 20, 'x')},
                    {"Uniqueid", "h.1"}};
    TAmiPbxState state;
    CtiClient::SocketClientRead(
        AmiBlocksForConsole(m_request, TranslateAmiEvent(huge, &state)));
    EXPECT_TRUE(tables().vQueueList[10001].bCallerUsed[1]);
    // A channel with no digits, and a Local channel, give 0; a PJSIP channel gives the number
    // before its '-' suffix.
    EXPECT_EQ(AmiExtensionOf("PJSIP/"), 0);
    EXPECT_EQ(AmiExtensionOf("Local/20001@internal-0001;1"), 0);
    EXPECT_EQ(AmiExtensionOf("PJSIP/20001-0000002a"), 20001);
}

}  // namespace

namespace
{

// A scripted Asterisk manager interface on a loopback port: banner, login
// (secret "s"), the three list actions answered from a given state, and
// events pushed by the test.
class FakeAmi : public QObject
{
public:
    // Listens on a free loopback port. Each new connection replaces the previous client and
    // receives the banner first, then its reads are handled by read().
    FakeAmi()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            m_client.reset(m_server.nextPendingConnection());
            ++nConnections;
            m_client->write("Asterisk Call Manager/11.0.0\r\n");
            QObject::connect(m_client.get(), &QTcpSocket::readyRead, [this] { read(); });
        });
    }
    int port() const { return m_server.serverPort(); }
    // Adds the CRLF that ends the event's message; ignored while no client is connected.
    void push(const QByteArray &event)
    {
        if (m_client)
            m_client->write(event + "\r\n");
    }
    void drop()
    {
        if (m_client)
            m_client->abort();
    }
    QByteArray parkedAnswer;  // ParkedCall list events, each ending with an empty line
    int nConnections = 0;
    int nLogins = 0;

private:
    // Answers each complete action with its ActionID. Login succeeds only with secret "s", and
    // only successes are counted. PJSIPShowEndpoints lists 20001 as "Not in use", and QueueStatus
    // lists nothing. ParkedCalls replays parkedAnswer with the ActionID inserted after each
    // "Event: ParkedCall" line. Any other action gets no answer.
    void read()
    {
        m_input += m_client->readAll();
        for (const TAmiMessage &m : TakeAmiMessages(&m_input)) {
            const QByteArray action = m.value("Action"), id = m.value("ActionID");
            const QByteArray tag = "ActionID: " + id + "\r\n";
            if (action == "Login") {
                const bool ok = m.value("Secret") == "s";
                nLogins += ok ? 1 : 0;
                m_client->write(
                    "Response: " + QByteArray(ok ? "Success" : "Error") + "\r\n" + tag +
                    "Message: " + (ok ? "Authentication accepted" : "Authentication failed") +
                    "\r\n\r\n");
            } else if (action == "PJSIPShowEndpoints") {
                m_client->write("Response: Success\r\n" + tag +
                                "EventList: start\r\n\r\n"
                                "Event: EndpointList\r\n" +
                                tag +
                                "ObjectName: 20001\r\nDeviceState: Not in use\r\n\r\n"
                                "Event: EndpointListComplete\r\n" +
                                tag + "\r\n");
            } else if (action == "QueueStatus") {
                m_client->write("Response: Success\r\n" + tag +
                                "\r\nEvent: QueueStatusComplete\r\n" + tag + "\r\n");
            } else if (action == "ParkedCalls") {
                QByteArray events = parkedAnswer;
                events.replace("Event: ParkedCall\r\n", "Event: ParkedCall\r\n" + tag);
                m_client->write("Response: Success\r\n" + tag + "\r\n" + events +
                                "Event: ParkedCallsComplete\r\n" + tag + "\r\n");
            }
        }
    }
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
    QByteArray m_input;
};

class AmiSource : public AmiTranslation
{
protected:
    // Short retry delays (100 ms to reconnect, 200 ms after a refused login) keep the reconnect
    // tests quick. Every emitted eventBlocks is appended to m_blocks.
    std::unique_ptr<AmiEventSource> source(const QString &secret)
    {
        TAmiOptions options;
        options.nPort = quint16(m_ami.port());
        options.sUser = QStringLiteral("u");
        options.sSecret = secret;
        options.nRetryMs = 100;
        options.nLoginRetryMs = 200;
        auto s = std::make_unique<AmiEventSource>(options, nullptr);
        QObject::connect(s.get(), &CtiEventSource::eventBlocks,
                         [this](const QByteArray &blocks, int) { m_blocks += blocks; });
        return s;
    }
    FakeAmi m_ami;
    QByteArray m_blocks;
};

TEST_F(AmiSource, LogsInReadsTheStateAndTranslatesEvents)
{
    m_ami.parkedAnswer =
        "Event: ParkedCall\r\nParkingSpace: 703\r\nParkeeChannel: PJSIP/20002-1\r\n"
        "ParkeeCallerIDNum: 5550003\r\nParkeeUniqueid: u.3\r\n\r\n";
    auto s = source(QStringLiteral("s"));
    s->connectToAmi();
    // Here "Not in use" from the endpoint list becomes "Registered" in the state. initialBlocks
    // gives the console-format ParkedCall and PeerStatus blocks for the request.
    ASSERT_TRUE(WaitFor([&] { return s->isSynchronised(); }));
    EXPECT_EQ(s->state().vParked.value(703).sCallerIDNum, QByteArray("5550003"));
    EXPECT_EQ(s->state().vPeerState.value(20001), QByteArray("Registered"));
    const QByteArray initial = s->initialBlocks(m_request);
    EXPECT_TRUE(initial.contains("Event: ParkedCall\r\nExten: 703\r\n"));
    EXPECT_TRUE(initial.contains("Peer: SIP/20001\r\nPeerStatus: Registered"));

    m_ami.push(
        "Event: QueueCallerJoin\r\nQueue: 10001\r\nChannel: PJSIP/20002-2\r\n"
        "CallerIDNum: 5550004\r\nPosition: 1\r\nUniqueid: u.4\r\n");
    ASSERT_TRUE(WaitFor([&] { return m_blocks.contains("Event: Join"); }))
        << m_blocks.toStdString();
    EXPECT_TRUE(m_blocks.contains("Channel: SIP/20002-2"));
}

TEST_F(AmiSource, RefusedLoginIsRetriedAndNothingIsSent)
{
    auto s = source(QStringLiteral("wrong"));
    s->connectToAmi();
    // Three connections mean the refused login was retried at least twice. No login succeeded and
    // no events were emitted, yet initialBlocks still reports space 701 as free.
    ASSERT_TRUE(WaitFor([&] { return m_ami.nConnections >= 3; }));
    EXPECT_FALSE(s->isSynchronised());
    EXPECT_EQ(m_ami.nLogins, 0);
    EXPECT_TRUE(m_blocks.isEmpty());
    EXPECT_TRUE(s->initialBlocks(m_request).contains("Event: UnParkedCall\r\nExten: 701"));
}

// The connection drops while a call is parked; after the new login the
// space is free: the consoles are told it is.
TEST_F(AmiSource, ReconnectsAndSendsWhatChangedMeanwhile)
{
    m_ami.parkedAnswer =
        "Event: ParkedCall\r\nParkingSpace: 706\r\nParkeeChannel: PJSIP/20002-1\r\n"
        "ParkeeCallerIDNum: 5550006\r\nParkeeUniqueid: u.6\r\n\r\n";
    auto s = source(QStringLiteral("s"));
    s->connectToAmi();
    // The first synchronisation reports 706 as parked. The connection then drops with an empty
    // parked list, so after the second login the change must come out as an UnParkedCall for 706
    // first.
    ASSERT_TRUE(WaitFor([&] { return m_blocks.contains("Exten: 706"); }));
    m_blocks.clear();
    m_ami.parkedAnswer.clear();
    m_ami.drop();
    ASSERT_TRUE(WaitFor([&] { return m_ami.nLogins >= 2 && m_blocks.contains("Exten: 706"); }))
        << m_blocks.toStdString();
    EXPECT_TRUE(m_blocks.startsWith("Event: UnParkedCall\r\nExten: 706\r\n"))
        << m_blocks.toStdString();
    EXPECT_TRUE(s->state().vParked.isEmpty());
}

}  // namespace
