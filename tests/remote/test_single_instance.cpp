// The local channel between a second copy and the running console.
#include "DialRequestBlock.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>

namespace {

// argc and argv sit at namespace scope because QCoreApplication keeps references to them for its
// whole life, so they must outlast the static instance below.
int argc = 1;
char arg0[] = "test_remote";
char *argv[] = {arg0, nullptr};

// Builds one QCoreApplication on the first call and returns that same object afterwards, so every
// test in the process shares one application and one event loop.
QCoreApplication &app()
{
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the event loop until the future is ready (the client blocks in its thread).
template <typename T>
T waitFor(std::future<T> &future)
{
    // Polls the future every 5 ms and pumps Qt events in between, because the server answers only
    // from this thread's event loop while the client waits in its own thread. After 10 seconds it
    // stops pumping, and future.get() then waits for the client without pumping events.
    QElapsedTimer timer;
    timer.start();
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
           timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return future.get();
}

// Sends raw bytes as a second copy would and returns the reply (or -1).
int sendRaw(const QString &name, const QByteArray &bytes)
{
    // Every wait is bounded at 3000 ms. If the connection fails, nothing is written and the result
    // is -1.
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(3000))
        return -1;
    socket.write(bytes);
    socket.waitForBytesWritten(3000);
    QByteArray reply;
    // The reply is a 4-byte little-endian integer that may arrive in pieces. Reads accumulate
    // until 4 bytes are in hand or a 3000 ms wait passes with no data. Only the first 4 bytes are
    // decoded, and a shorter reply gives -1.
    while (reply.size() < 4 && socket.waitForReadyRead(3000))
        reply += socket.readAll();
    return reply.size() < 4 ? -1 : qFromLittleEndian<qint32>(reply.constData());
}

// Gives each test its own temporary directory for the socket path, and a server whose callbacks
// record every dial request text and every invalid-block message so that tests can compare them
// after pumping events.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes sure the shared application exists before the test listens or connects.
        app();
        ASSERT_TRUE(dir.isValid());
        // The name is a full path inside the temporary directory, so tests never collide with each
        // other or with a console that is running.
        name = dir.path() + "/VelmoraNuoConsole.App";
        server.onDialRequest = [this](const QString &t) { received << t; };
        server.onInvalidBlock = [this](const QString &e) { errors << e; };
    }

    QTemporaryDir dir;
    QString name;
    SingleInstanceServer server;
    QStringList received;
    QStringList errors;
};

}  // namespace

TEST_F(SingleInstanceTest, NoRunningConsoleWhenNobodyListens)
{
    // With nothing at the path, the hand-over gives up within its 500 ms timeout and reports that
    // no console is running, not some other failure.
    EXPECT_EQ(HandOverToRunningConsole(name, {"dial_string=tel:1"}, 500),
              THandOverResult::NoRunningConsole);
}

TEST_F(SingleInstanceTest, ArgumentsAreAcceptedAndHandedOverInOrder)
{
    ASSERT_TRUE(server.listen(name));
    // The client runs in another thread because it blocks until the reply comes. The server can
    // only send that reply while this thread pumps events in waitFor.
    auto future = std::async(std::launch::async, [this] {
        return HandOverToRunningConsole(name, {"dial_string=tel:1", "dial_string=callto:2"});
    });
    EXPECT_EQ(waitFor(future), THandOverResult::Handled);
    // One more pass of the event loop delivers callbacks that were queued after the reply went
    // out, before received and errors are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList({"dial_string=tel:1", "dial_string=callto:2"}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SingleInstanceTest, SecondCopyWithoutArgumentsDialsNothingAndBringsTheConsoleForward)
{
    int forward = 0;
    // An empty argument list still counts as handled. The server calls onBringForward once and
    // passes on no dial request text.
    server.onBringForward = [&forward] { ++forward; };
    ASSERT_TRUE(server.listen(name));
    auto future =
        std::async(std::launch::async, [this] { return HandOverToRunningConsole(name, {}); });
    EXPECT_EQ(waitFor(future), THandOverResult::Handled);
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(forward, 1);
}

TEST_F(SingleInstanceTest, ForeignIdentifierIsRefusedWithZero)
{
    ASSERT_TRUE(server.listen(name));
    // The frame is well formed, but its identifier is not DIAL_REQUEST_BLOCK_ID. The server must
    // answer 0 instead of 1 and report the block as invalid.
    const QByteArray frame = FrameDialRequest(0x12345678u, BuildDialRequestData({"x"}));
    auto future = std::async(std::launch::async, [&] { return sendRaw(name, frame); });
    EXPECT_EQ(waitFor(future), 0);
    // The operator is told from the event loop, not from the read handler.
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, QStringList({"Invalid data structure passed in WM_COPYDATA"}));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(SingleInstanceTest, BlockSplitAcrossWritesIsReassembled)
{
    ASSERT_TRUE(server.listen(name));
    // The first write carries only 5 bytes and the rest follows 50 ms later. The server therefore
    // sees a partial frame and must keep it buffered until the rest arrives. A reply of 1 means
    // the whole block was accepted.
    const QByteArray frame = FrameDialRequest(DIAL_REQUEST_BLOCK_ID, BuildDialRequestData({"a"}));
    auto future = std::async(std::launch::async, [&] {
        QLocalSocket socket;
        socket.connectToServer(name);
        socket.waitForConnected(3000);
        socket.write(frame.left(5));
        socket.waitForBytesWritten(3000);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        socket.write(frame.mid(5));
        socket.waitForBytesWritten(3000);
        QByteArray reply;
        while (reply.size() < 4 && socket.waitForReadyRead(3000))
            reply += socket.readAll();
        return reply.size() < 4 ? -1 : qFromLittleEndian<qint32>(reply.constData());
    });
    EXPECT_EQ(waitFor(future), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList({"a"}));
}

TEST_F(SingleInstanceTest, StaleSocketFromACrashedCopyDoesNotStopANewStart)
{
    // A socket file nobody listens on, as a killed copy leaves behind.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    // sun_path stays zero-filled past the copied bytes, so the path is NUL-terminated as long as
    // it is shorter than sun_path.
    std::memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(name));
    // A connection to the leftover file is refused, and the hand-over must still report that no
    // console is running.
    EXPECT_EQ(HandOverToRunningConsole(name, {"dial_string=tel:1"}, 500),
              THandOverResult::NoRunningConsole);
    // listen must take over the leftover file. If it fails, the server's error text is printed.
    EXPECT_TRUE(server.listen(name)) << server.errorString().toStdString();
}

TEST_F(SingleInstanceTest, ASecondServerNeverTakesTheNameOfALiveOne)
{
    // Two copies that both found nobody: the later one must not replace the
    // first one's socket, or both would run.
    ASSERT_TRUE(server.listen(name));
    SingleInstanceServer later;
    EXPECT_FALSE(later.listen(name));
    EXPECT_FALSE(later.errorString().isEmpty());
    // The hand-over still reaches the first server, which shows that the failed listen left the
    // first server's socket in place.
    auto handOver = std::async(std::launch::async, [this] {
        return HandOverToRunningConsole(name, {"dial_string=tel:5"}, 3000);
    });
    EXPECT_EQ(waitFor(handOver), THandOverResult::Handled);
    EXPECT_EQ(received, QStringList({"dial_string=tel:5"}));
}
