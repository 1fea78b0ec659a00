// Faults of the CTI client found by probing it: a waiting caller listed
// again after every reconnection, and a handshake that could wait for ever.
//
//   console                      CTI manager
//      |--- connect --------------->|
//      |<-- "Welcome to CTI" -------|   300 ms pause: the prompt arrives in two reads
//      |<-- "Manager 1.0\r\n" ------|
//      |--- MyAppID ... ----------->|
//
//   console                      silent server
//      |--- connect --------------->|   accepted, nothing said: after the time
//      |          ... 15 s ...      |   limit the client drops the connection and
//      |--- (closed) -------------->|   the reconnection duty arms
#include <QTemporaryFile>
#include <QThread>

#include "CtiClientFixture.h"
#include "CtiManagerProcess.h"

namespace
{

using CtiFaults = CtiClientFixture;

// The rows the queue table holds for a queue ("uniqueid number" each).
QStringList QueueRows(int queue)
{
    QStringList rows;
    const TClientSocketQueueInfo &q =
        MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vQueueList[queue];
    for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot)
        if (q.bCallerUsed[slot])
            rows << q.sUniqueid[slot] + QLatin1Char(' ') + q.sCallerIDNum[slot];
    return rows;
}

void ClearQueue(int queue)
{
    TClientSocketQueueInfo &q = MyAppControl.MyCTIManagerInfo.MyClientSocketInfo.vQueueList.writable(queue);
    for (int slot = 1; slot <= QUEUE_CALLER_SLOTS; ++slot) {
        q.bCallerUsed[slot] = false;
        q.sUniqueid[slot].clear();
    }
    q.nLastInsertCounter = 0;
}

TEST_F(CtiFaults, WaitingCallerIsListedOnceAfterManyManagerRestarts)
{
    ClearQueue(10001);
    QTemporaryFile script;
    ASSERT_TRUE(script.open());
    // Every start of the manager states the waiting caller again as a Join.
    script.write("join 10001 1700.1 5511999990000 Maria\n");
    script.close();
    constexpr int kRestarts = 30;
    auto joins = [this] {
        return int(m_panels.lines().filter(QStringLiteral("queue join 10001")).size());
    };
    for (int run = 0; run <= kRestarts; ++run) {
        auto manager = std::make_unique<CtiManagerProcess>();
        ASSERT_TRUE(manager->start({QStringLiteral("--script"), script.fileName()}));
        ASSERT_TRUE(CtiClient::StartSocketClient(QStringLiteral("127.0.0.1"), manager->port()));
        ASSERT_TRUE(WaitFor([&] { return joins() == run + 1; })) << manager->log().toStdString();
        // The manager is restarted: the client stops and arms reconnection.
        manager.reset();
        ASSERT_TRUE(WaitFor([this] { return state() == MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE; }));
    }
    EXPECT_EQ(QueueRows(10001), QStringList{QStringLiteral("1700.1 5511999990000")});
    EXPECT_EQ(m_panels.lines().count(QStringLiteral("queue join 10001 1")), kRestarts + 1);

    // One Leave empties the queue.
    CtiManagerProcess manager;
    QTemporaryFile leave;
    ASSERT_TRUE(leave.open());
    leave.write("leave 10001 1700.1\n");
    leave.close();
    ASSERT_TRUE(manager.start({QStringLiteral("--script"), leave.fileName()}));
    ASSERT_TRUE(CtiClient::StartSocketClient(QStringLiteral("127.0.0.1"), manager.port()));
    ASSERT_TRUE(WaitFor([] { return QueueRows(10001).isEmpty(); }))
        << QueueRows(10001).join(',').toStdString();
}

TEST_F(CtiFaults, PromptCutByAPauseIsStillRecognised)
{
    ASSERT_TRUE(connectClient());
    ASSERT_TRUE(serverSends("Welcome to CTI"));
    QThread::msleep(300);
    ASSERT_TRUE(serverSends("Manager 1.0\r\n"));
    EXPECT_EQ(clientLine(), "MyAppID: SocketClientTest");
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP1);
    // Every later prompt too, even byte by byte.
    for (const char c : QByteArray("Token:  ?\r\n")) ASSERT_TRUE(serverSends(QByteArray(1, c)));
    EXPECT_EQ(clientLine(), "MyAppToken: rQ4vLm#");
}

TEST_F(CtiFaults, SilentServerIsDroppedAfterTheTimeLimitAndRetried)
{
    ASSERT_TRUE(connectClient());
    EXPECT_EQ(state(), MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING);
    // Within the time limit (15 s) and a margin, the client gives up.
    EXPECT_TRUE(WaitFor([this] { return state() == MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE; }, 25000))
        << "state " << int(state());
    EXPECT_TRUE(info().bReconnecting);
    EXPECT_TRUE(
        WaitFor([this] { return m_peer->state() != QAbstractSocket::ConnectedState; }, 5000));
    EXPECT_GE(m_log.count(QStringLiteral("VALIDATE_"),
                          QStringLiteral("did not complete the handshake within")),
              1);
}

}  // namespace
