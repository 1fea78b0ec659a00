// The window under a burst of CTI events: the stream read in bounded slices
// through the real socket, the cards shown at most once a frame, ends with
// the same tables and cards as the same events applied one at a time.
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <atomic>
#include <thread>

#include "Artwork.h"
#include "CtiConnection.h"
#include "CtiManagerSocket.h"
#include "CtiStatus.h"
#include "CtiTraceView.h"
#include "DateTime.h"
#include "FramePacedPanels.h"
#include "NuoImage.h"
#include "NuoPanel.h"
#include "TSIPUserAgent.h"
#include "UiStyle.h"
#include "WindowFixture.h"

namespace
{

QByteArray Block(std::initializer_list<QByteArray> lines)
{
    QByteArray block;
    for (const QByteArray &line : lines) block += line + "\r\n";
    return block + "\r\n";
}

// A day of a busy PBX in a few thousand events: callers joining and leaving
// the three queues (some slots reused at once), calls parked and taken
// (a space freed and taken again back to back), extensions changing state,
// and the events the panels do not follow in between.
QList<QByteArray> BusyStream()
{
    QList<QByteArray> events;
    for (int n = 0; n < 3000; ++n) {
        const QByteArray num = QByteArray::number(n);
        const QByteArray queue = QByteArray::number(10001 + (n / 6) % 3);
        switch (n % 6) {
            case 0:
                events << Block({"Event: Join", "Channel: SIP/trunk-00000001",
                                 "CallerIDNum: 1199" + num, "CallerIDName: Cliente",
                                 "Queue: " + queue, "Position: 1", "Count: 1",
                                 "Uniqueid: 17000." + num});
                break;
            case 1:
                // Every other caller leaves again, some callers stay.
                if ((n / 6) % 3 != 0)
                    events << Block({"Event: Leave",
                                     "Queue: " + QByteArray::number(10001 + ((n - 1) / 6) % 3),
                                     "Count: 0", "Uniqueid: 17000." + QByteArray::number(n - 1)});
                break;
            case 2: {
                const QByteArray exten = QByteArray::number(701 + (n / 6) % 10);
                events << Block({"Event: ParkedCall", "Exten: " + exten,
                                 "Channel: SIP/trunk-0000002a", "CallerIDNum: 1155" + num,
                                 "Timeout: 45"});
                break;
            }
            case 3:
                if ((n / 6) % 4 != 0)
                    events << Block({"Event: UnParkedCall",
                                     "Exten: " + QByteArray::number(701 + ((n - 1) / 6) % 10),
                                     "CallerIDNum: 1155" + QByteArray::number(n - 1)});
                break;
            case 4:
                events << Block(
                    {"Event: PeerStatus", "Peer: SIP/" + QByteArray::number(20001 + n % 12),
                     (n / 6) % 2 ? "PeerStatus: Registered" : "PeerStatus: Unreachable"});
                break;
            default:
                events << Block({"Event: Newexten", "Channel: SIP/trunk-00000009",
                                 "Context: from-trunk", "Exten: 10001", "Uniqueid: 17000." + num});
                events << Block(
                    {"Event: Newstate",
                     "Channel: SIP/" + QByteArray::number(20001 + n % 12) + "-0000" + num,
                     n % 4 ? "ChannelStateDesc: Ringing" : "ChannelStateDesc: Up"});
        }
    }
    // Space 703 parked before the stream (see below) is freed and taken again.
    events << Block({"Event: UnParkedCall", "Exten: 703", "CallerIDNum: 1"})
           << Block({"Event: ParkedCall", "Exten: 703", "Channel: SIP/trunk-0000002a",
                     "CallerIDNum: 115599", "Timeout: 45"});
    return events;
}

// What the operator sees on the cards, and the client tables.
QStringList Snapshot(TDateTime streamStart)
{
    QStringList out = DumpCtiTables(MyAppControl.MyCTIManagerInfo.MyClientSocketInfo);
    TTelephonyQueueInfo &queues = MyAppControl.MyTelephonyQueueInfo;
    for (int position = 0; position < QUEUE_CARDS; ++position) {
        TTelephonyQueueSpaceInfo &queue = queues.MyTelephonyQueueSpaceInfo[position];
        out << QStringLiteral("queue card %1: %2 %3")
                   .arg(position)
                   .arg(Control<QLabel>(queue.lblDesc)->text())
                   .arg(Control<NuoPanel>(queue.pnlMain)->color().name());
        for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
            const TTelephonyQueueCallersInfo &caller = CallerInSight(queue, slot);
            if (caller.bInUse)
                out << QStringLiteral("  caller %1 at %2 shows %3 %4")
                           .arg(slot)
                           .arg(caller.pnlInfo->y())
                           .arg(Control<QLabel>(caller.lblPhoneNumer)->text())
                           .arg(caller.pnlInfo->isVisible());
        }
    }
    for (const TTelephonyParkinglotSpaceInfo &space :
         MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo) {
        // A free space hides its number label: what it holds then is not shown.
        auto *number = Control<QLabel>(space.lblPhoneNumer);
        out << QStringLiteral("parking card at %1 height %2 shows '%3' (last event's %4) new %5")
                   .arg(space.pnlMain->y())
                   .arg(space.pnlMain->height())
                   .arg(number->isVisible() ? number->text() : QString())
                   .arg(space.sPhoneNumber)
                   .arg(space.tState == PARKINGLOT_STATE_INUSE && space.tStartTime >= streamStart);
    }
    for (int peer = 20001; peer <= 20012; ++peer)
        out << QStringLiteral("extension %1 picture %2")
                   .arg(peer)
                   .arg(Control<NuoImage>(
                            MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[peer].imgInfo)
                            ->item());
    return out;
}

class WindowLoadTest : public WindowTest
{
protected:
    // A fresh window, RUNNING, with a call parked on 703 long ago.
    void start()
    {
        ResetWindowRecords();
        build();
        MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine =
            MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING;
        CtiClient::AttachPanelView(window.get());
        ASSERT_TRUE(CtiClient::SocketClientRead(
            Block({"Event: ParkedCall", "Exten: 703", "Channel: SIP/trunk-00000001",
                   "CallerIDNum: 1", "Timeout: 45"})));
        MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[2].tStartTime -= 1.0;
        streamStart = NowAsDateTime();
    }
    void TearDown() override
    {
        CtiClient::AttachPanelView(nullptr);
        CtiClient::AttachSocketClient(nullptr);
        WindowTest::TearDown();
    }
    TDateTime streamStart = 0;
};

TEST_F(WindowLoadTest, ABurstThroughTheSocketEndsAsTheEventsOneByOne)
{
    const QList<QByteArray> events = BusyStream();

    start();
    for (const QByteArray &event : events) ASSERT_TRUE(CtiClient::SocketClientRead(event));
    const QStringList oneByOne = Snapshot(streamStart);
    ASSERT_TRUE(oneByOne.join(QLatin1Char('\n')).contains(QStringLiteral("caller")));
    ASSERT_TRUE(oneByOne.join(QLatin1Char('\n')).contains(QStringLiteral("new 1")));
    window.reset();

    // The same events in one write from a CTI manager on a loopback port.
    start();
    FramePacedPanels paced(*window);
    CtiClient::AttachPanelView(&paced);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    CtiManagerSocket socket;
    CtiClient::AttachSocketClient(&socket);
    socket.setHost(QStringLiteral("127.0.0.1"));
    socket.setPort(server.serverPort());
    socket.setActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.isConnected(); }, 10000));
    socket.greetingTimer().stop();
    TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
    const int readsBefore = info.nTotalSocketReadEvents;
    const int appliedBefore = info.nTotalProcessedEvents;
    QByteArray burst;
    for (const QByteArray &event : events) burst += event;
    ASSERT_GT(burst.size(), 3 * kCtiReadSlice);
    peer->write(burst);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return info.nTotalProcessedEvents - appliedBefore == events.size() &&
                   !paced.hasPending();
        },
        60000));
    // Read in slices, not in one piece.
    EXPECT_GT(info.nTotalSocketReadEvents - readsBefore, 3);
    // Line by line, so that a difference names what differs.
    const QStringList burstShown = Snapshot(streamStart);
    EXPECT_EQ(burstShown.size(), oneByOne.size());
    for (int i = 0, shown = 0; i < qMin(burstShown.size(), oneByOne.size()) && shown < 10; ++i)
        if (burstShown[i] != oneByOne[i]) {
            ADD_FAILURE() << "burst: " << burstShown[i].toStdString()
                          << "\none by one: " << oneByOne[i].toStdString();
            ++shown;
        }
    // The status bar shows the final counts.
    EXPECT_EQ(window->statusPanelText(1), CtiClient::GetCTIStatus(info).sText);
    peer->abort();
    socket.socket().abort();
}

// Under a burst the SIP engine on the same loop still answers an OPTIONS,
// and the cards end with the burst's last state.
TEST_F(WindowLoadTest, UnderABurstSipIsAnsweredAndTheFinalStateShown)
{
    start();
    FramePacedPanels paced(*window);
    CtiClient::AttachPanelView(&paced);
    int sipPort = 0;
    {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        sipPort = probe.localPort();
    }
    std::unique_ptr<TSIPUserAgent> ua = CreateSIPUserAgent();
    ASSERT_TRUE(ua->InitializeEx(true, QStringLiteral("127.0.0.1"), sipPort, QStringLiteral("2001"),
                                 QStringLiteral("2001"), QStringLiteral("pw"),
                                 QStringLiteral("Console"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("127.0.0.1:9"), QString(), false, 2))
        << ua->GetLastErrorCode();

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    CtiManagerSocket socket;
    CtiClient::AttachSocketClient(&socket);
    socket.setHost(QStringLiteral("127.0.0.1"));
    socket.setPort(server.serverPort());
    socket.setActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.isConnected(); }, 10000));
    socket.greetingTimer().stop();

    QByteArray burst;
    for (int i = 0; i < 100000; ++i)
        burst += Block(
            {"Event: Newstate",
             "Channel: SIP/" + QByteArray::number(20001 + i % 12) + "-0000" + QByteArray::number(i),
             i % 2 ? "ChannelStateDesc: Up" : "ChannelStateDesc: Ringing"});
    burst += Block({"Event: ParkedCall", "Exten: 705", "Channel: SIP/trunk-0000002a",
                    "CallerIDNum: 1155000", "Timeout: 45"});
    TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
    const int appliedBefore = info.nTotalProcessedEvents;
    peer->write(burst);

    // An OPTIONS from another thread while the console works through it.
    std::atomic<bool> answered{false};
    std::thread asker([&] {
        QUdpSocket udp;
        udp.bind(QHostAddress(QHostAddress::LocalHost), 0);
        const QByteArray request =
            "OPTIONS sip:2001@127.0.0.1:" + QByteArray::number(sipPort) +
            " SIP/2.0\r\n"
            "Via: SIP/2.0/UDP 127.0.0.1:" +
            QByteArray::number(udp.localPort()) +
            ";branch=z9hG4bK-burst-1\r\nMax-Forwards: 70\r\n"
            "From: <sip:probe@127.0.0.1>;tag=probe\r\nTo: <sip:2001@127.0.0.1>\r\n"
            "Call-ID: burst-options-1\r\nCSeq: 1 OPTIONS\r\nContent-Length: 0\r\n\r\n";
        udp.writeDatagram(request, QHostAddress::LocalHost, quint16(sipPort));
        for (int wait = 0; wait < 300 && !answered; ++wait) {
            if (!udp.waitForReadyRead(100))
                continue;
            while (udp.hasPendingDatagrams()) {
                QByteArray reply(int(udp.pendingDatagramSize()), 0);
                udp.readDatagram(reply.data(), reply.size());
                if (reply.startsWith("SIP/2.0 ") && reply.contains("z9hG4bK-burst-1"))
                    answered = true;
            }
        }
    });
    const bool applied = QTest::qWaitFor(
        [&] {
            return info.nTotalProcessedEvents - appliedBefore == 100001 && !paced.hasPending() &&
                   answered;
        },
        60000);
    asker.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(applied);
    const TTelephonyParkinglotSpaceInfo &space =
        MyAppControl.MyTelephonyParkinglotInfo.MyTelephonyParkinglotSpaceInfo[4];
    EXPECT_EQ(Control<QLabel>(space.lblPhoneNumer)->text(), QStringLiteral("1155000"));
    EXPECT_TRUE(Control<QLabel>(space.lblPhoneNumer)->isVisible());
    EXPECT_EQ(
        Control<NuoImage>(MyAppControl.MyTelephonyPeerInfo.MyTelephonyPeerSpaceInfo[20012].imgInfo)
            ->item(),
        Artwork::PIC_CARD_RED);  // its last event: Up
    peer->abort();
    socket.socket().abort();
    ua->UnInitialize();
}

}  // namespace

namespace
{

// What the pacer hands on to the window.
class CountingPanels : public CtiPanelView
{
public:
    int nPeerUpdates = 0;
    int nStatusUpdates = 0;
    TCtiStatus lastStatus;
    bool UpdateParkinglotInfo(int, const QString &) override { return true; }
    bool UpdatePeerInfo(int) override
    {
        ++nPeerUpdates;
        return true;
    }
    bool UpdateQueueInfo(bool, int, int) override { return true; }
    void UpdateCTIStatusBar(const TCtiStatus &status) override
    {
        ++nStatusUpdates;
        lastStatus = status;
    }
};

}  // namespace

// Many updates within a frame reach the window once, with the last text and
// the last colour given; a stream that keeps every frame busy is shown at
// half the frame rate, and an update after a quiet spell at the full rate.
TEST(FramePacing, UpdatesWithinAFrameAreShownOnceAndABusyStreamAtHalfTheRate)
{
    CountingPanels view;
    FramePacedPanels paced(view);
    for (int i = 0; i < 100; ++i) paced.UpdatePeerInfo(PEER_FIRST);
    paced.UpdateCTIStatusBar({QStringLiteral("CTI: first"), true, CTI_COLOUR_YELLOW});
    paced.UpdateCTIStatusBar({QStringLiteral("CTI: last"), false, 0});
    EXPECT_EQ(view.nPeerUpdates, 0);
    QTRY_VERIFY(!paced.hasPending());
    EXPECT_EQ(view.nPeerUpdates, 1);
    EXPECT_EQ(view.nStatusUpdates, 1);
    EXPECT_EQ(view.lastStatus.sText, QStringLiteral("CTI: last"));
    EXPECT_TRUE(view.lastStatus.bHasColour);
    EXPECT_EQ(view.lastStatus.nColour, CTI_COLOUR_YELLOW);

    EXPECT_EQ(paced.frameMs(), FramePacedPanels::kFrameMs);
    for (int frame = 0; frame < FramePacedPanels::kFramesBeforeSlowing; ++frame) {
        paced.UpdatePeerInfo(PEER_FIRST);
        paced.flush();
    }
    EXPECT_EQ(paced.frameMs(), FramePacedPanels::kBusyFrameMs);
    QTest::qWait(3 * FramePacedPanels::kBusyFrameMs);
    paced.UpdatePeerInfo(PEER_FIRST);
    EXPECT_EQ(paced.frameMs(), FramePacedPanels::kFrameMs);
    QTRY_VERIFY(!paced.hasPending());
    EXPECT_EQ(view.nPeerUpdates, 2 + FramePacedPanels::kFramesBeforeSlowing);
}
