// Faults of the running console found by probing it from outside: garbage
// on its single-instance socket, a second copy started while it is busy, a
// close save that fails, a user folder named in Latin-1, a damaged main
// file. Each runs the real nuoconsole against a sipp registrar on loopback;
// "still answers SIP" means a sipp caller makes it ring.
//
//   sipp registrar      console                    driver / second copy
//        |<-- REGISTER --|                                |
//        |--- 200 OK --->|  STATE_ONLINE                  |
//        |               |<== bad blocks, garbage ========|  (local socket)
//        |               |<----- INVITE, CANCEL ----------|  sipp caller
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>
#include <csignal>
#include <cstdio>

#include "ConsoleSippFixture.h"
#include "DialRequestBlock.h"
#include "FileNameCodec.h"
#include "RawSipRequest.h"

namespace
{

const QString kBin = QStringLiteral(NUO_BIN_DIR);

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Resident memory of a process in MB, -1 when it is gone.
int ResidentMB(qint64 pid)
{
    const QByteArray status = ReadBytes(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toInt() / 1024;
    return -1;
}

class ConsoleFaults : public ConsoleSippTest
{
protected:
    void SetUp() override
    {
        UseByteExactFileNames();
        ConsoleSippTest::SetUp();
    }

    void TearDown() override
    {
        if (second.state() != QProcess::NotRunning) {
            ::kill(pid_t(second.processId()), SIGCONT);
            second.kill();
            second.waitForFinished(5000);
        }
        ConsoleSippTest::TearDown();
    }

    // Every "MSG ..." line the console echoed so far.
    QString messages() { return Stderr(); }

    QString socketPath() const
    {
        return box.RuntimeDir() + QStringLiteral("/VelmoraNuoConsole.App");
    }
    QString mainFile() const { return box.UserDir() + QStringLiteral("/Lib/Config_Main.ht"); }

    QProcess second;
};

TEST_F(ConsoleFaults, BadBlocksOnTheLocalSocketNeitherCrashNorPileUpBoxes)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    box.env.remove(QStringLiteral("NUOCONSOLE_NONINTERACTIVE"));  // real, modal boxes
    ASSERT_NO_FATAL_FAILURE(StartOnline());

    // 1. One connection, thousands of blocks with a foreign identifier.
    QByteArray blocks;
    for (int i = 0; i < 5000; ++i)
        blocks += FrameDialRequest(0x12345678u, BuildDialRequestData({QStringLiteral("x")}));
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(3000));
        socket.write(blocks);
        socket.waitForBytesWritten(3000);
        socket.waitForDisconnected(3000);
    }
    // 2. Many connections, one bad block each.
    for (int i = 0; i < 100; ++i) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(1000)) {
            socket.write(FrameDialRequest(0xBADu + i, QByteArray(16, 'x')));
            socket.waitForBytesWritten(1000);
        }
    }
    // 3. One connection streaming garbage (up to 512 MB, 10 s at most).
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(3000));
        const QByteArray garbage(1 << 20, '\xAB');
        QElapsedTimer timer;
        timer.start();
        for (int i = 0;
             i < 512 && timer.elapsed() < 10000 && socket.state() == QLocalSocket::ConnectedState;
             ++i) {
            socket.write(garbage);
            socket.waitForBytesWritten(1000);
        }
        EXPECT_NE(socket.state(), QLocalSocket::ConnectedState)
            << "the garbage client was not dropped";
    }

    ASSERT_EQ(console.state(), QProcess::Running) << messages().toStdString();
    EXPECT_LT(ResidentMB(console.processId()), 400);
    EXPECT_TRUE(AnswersSip()) << box.ValidateLog().toStdString() << sCallerReport.toStdString();
    // At most one box at a time: the first is still open, none behind it.
    EXPECT_LE(messages().count(QStringLiteral("Invalid data structure passed in WM_COPYDATA")), 1)
        << messages().toStdString();
    EXPECT_TRUE(ReadLatin1(box.AppDir() + "/Log/APP_" +
                           QDate::currentDate().toString("yyyy-MM-dd") + ".log")
                    .contains("block refused, connection dropped"));
    EXPECT_EQ(console.state(), QProcess::Running);
}

TEST_F(ConsoleFaults, ASecondCopyNeverReplacesAStoppedConsole)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    ASSERT_NO_FATAL_FAILURE(StartOnline());
    ASSERT_EQ(::kill(pid_t(console.processId()), SIGSTOP), 0);
    box.Start(second, {QStringLiteral("dial_string=tel:1234")});
    // It waits for the busy console, says so and ends: it does not become
    // a second console registering the same account.
    ASSERT_TRUE(second.waitForFinished(40000)) << "the second copy went on as a console";
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                    .contains(QStringLiteral("MSG error 0027 - ")));
    ASSERT_EQ(::kill(pid_t(console.processId()), SIGCONT), 0);
    // The request it gave up on is not dialled behind its back either.
    QThread::msleep(1500);
    EXPECT_FALSE(box.ValidateLog().contains(QStringLiteral("STATE_DIALING")));

    // The first console still owns the socket and the account.
    box.Start(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    // It brought the running console forward and showed nothing itself.
    EXPECT_FALSE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("MSG ")));
    EXPECT_TRUE(AnswersSip()) << box.ValidateLog().toStdString() << sCallerReport.toStdString();
}

// NuoConsoleLog commands from the proxy's address as fast as asked, OPTIONS
// pings beside them: figures printed (the full 10 s flood:
// tests/faults/notify-flood.sh); the check is that the console lives through
// it and answers a call afterwards.
TEST_F(ConsoleFaults, NotifyFloodIsSurvivedWithFiguresPrinted)
{
    const int nSeconds = qEnvironmentVariableIntValue("NUO_FLOOD_SECONDS") > 0
                             ? qEnvironmentVariableIntValue("NUO_FLOOD_SECONDS")
                             : 4;
    const int nRate = 10000;  // commands a second
    ASSERT_NO_FATAL_FAILURE(Configure());
    box.env.insert(QStringLiteral("NUOCONSOLE_MESSAGE_ECHO"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(StartOnline());
    QThread::msleep(2000);
    const int idleMB = ResidentMB(console.processId());

    QUdpSocket flood, ping;
    ASSERT_TRUE(flood.bind(QHostAddress(QHostAddress::LocalHost), 0) && ping.bind(QHostAddress(QHostAddress::LocalHost), 0));
    int nSent = 0, nPings = 0, nPongs = 0, nPeakMB = idleMB;
    qint64 nScheduled = 0;  // the place in the schedule of the rate
    QElapsedTimer clock;
    clock.start();
    qint64 nextPingMs = 0;
    while (clock.elapsed() < nSeconds * 1000) {
        // Keep to the rate, in bursts of at most 10 ms' worth; a sender that
        // falls behind (a loaded machine) does not catch up, so the pings
        // still go out on time.
        const qint64 nDue = clock.elapsed() * nRate / 1000;
        nScheduled = qMax(nScheduled, nDue - nRate / 100);
        for (; nScheduled < nDue; ++nScheduled) {
            flood.writeDatagram(
                RawSipRequest(QStringLiteral("NOTIFY"), nConsolePort, flood.localPort(), nSent,
                           QStringLiteral("Event: nuo-command\r\nSubscription-State: terminated\r\n"
                                          "NuoCmnd: NuoConsoleLog\r\n"
                                          "NuoDest: %1\r\n")
                               .arg(nSent)),
                QHostAddress::LocalHost, quint16(nConsolePort));
            ++nSent;
        }
        if (clock.elapsed() >= nextPingMs) {
            ping.writeDatagram(RawSipRequest(QStringLiteral("OPTIONS"), nConsolePort,
                                          ping.localPort(), nPings, QString()),
                               QHostAddress::LocalHost, quint16(nConsolePort));
            ++nPings;
            nextPingMs += 200;
            nPeakMB = qMax(nPeakMB, ResidentMB(console.processId()));
        }
        while (ping.hasPendingDatagrams()) {
            QByteArray reply(int(ping.pendingDatagramSize()), '\0');
            ping.readDatagram(reply.data(), reply.size());
            if (reply.startsWith("SIP/2.0 200"))
                ++nPongs;
        }
        // The NOTIFYs' answers are not looked at.
        while (flood.hasPendingDatagrams())
            flood.receiveDatagram();
        QThread::usleep(200);
    }
    // The console catches up, then it is measured again.
    QThread::msleep(5000);
    while (ping.waitForReadyRead(500)) {
        while (ping.hasPendingDatagrams()) {
            const QNetworkDatagram reply = ping.receiveDatagram();
            if (reply.data().startsWith("SIP/2.0 200"))
                ++nPongs;
        }
    }
    const int afterMB = ResidentMB(console.processId());
    std::printf("NOTIFY flood: %d commands in %d s; RSS idle %d MB, peak %d MB, 5 s after %d MB; "
                "OPTIONS answered %d of %d\n",
                nSent, nSeconds, idleMB, nPeakMB, afterMB, nPongs, nPings);
    std::fflush(stdout);

    std::fflush(stdout);
    // Memory and the pings are figures (target: within 20 MB of idle, every
    // ping answered); the console must survive and answer calls afterwards.
    ASSERT_EQ(console.state(), QProcess::Running) << messages().toStdString();
    EXPECT_TRUE(AnswersSip()) << box.ValidateLog().toStdString() << sCallerReport.toStdString();
}

TEST_F(ConsoleFaults, TwoCopiesStartedTogetherNeverBothRun)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    // Both look for a running console before either listens.
    box.Start(console);
    box.Start(second);
    ASSERT_TRUE(console.waitForStarted(5000) && second.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return console.state() == QProcess::NotRunning ||
                   second.state() == QProcess::NotRunning;
        },
        40000))
        << "both copies run";
    QProcess &loser = console.state() == QProcess::NotRunning ? console : second;
    QProcess &winner = &loser == &console ? second : console;
    const QString loserStderr = QString::fromUtf8(loser.readAllStandardError());
    // It handed over (rc 0, nothing shown) or gave up with 0027 (rc 1).
    EXPECT_TRUE((loser.exitCode() == 0 && !loserStderr.contains(QStringLiteral("MSG "))) ||
                (loser.exitCode() == 1 && loserStderr.contains(QStringLiteral("MSG error 0027 - "))))
        << loser.exitCode() << " " << loserStderr.toStdString();
    QThread::msleep(2000);
    EXPECT_EQ(winner.state(), QProcess::Running);
    ASSERT_TRUE(
        WaitUntil([&] { return box.ValidateLog().contains("State: STATE_ONLINE"); }, 20000));
    EXPECT_TRUE(AnswersSip()) << box.ValidateLog().toStdString() << sCallerReport.toStdString();
}

TEST_F(ConsoleFaults, AFailedCloseSaveIsLoggedAndShown)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    ASSERT_NO_FATAL_FAILURE(StartOnline());
    // The settings file can no longer be written (a folder in its place:
    // works even for root, whom file permissions do not stop).
    ASSERT_TRUE(QFile::remove(mainFile()));
    ASSERT_TRUE(QDir().mkpath(mainFile()));
    ::kill(pid_t(console.processId()), SIGTERM);
    ASSERT_TRUE(console.waitForFinished(30000));
    EXPECT_TRUE(messages().contains(QStringLiteral("0028 - ")) &&
                messages().contains(mainFile() + " is a folder"))
        << messages().toStdString();
    EXPECT_TRUE(box.ValidateLog().contains(QStringLiteral("SaveGeneralIniCloseApp")) &&
                box.ValidateLog().contains(mainFile() + " is a folder"))
        << box.ValidateLog().toStdString();
}

TEST_F(ConsoleFaults, UserFolderNamedInLatin1IsFoundAndUsed)
{
    const QByteArray folder = QFile::encodeName(box.UserDir()) + "/caf\xe9";
    box.env.insert(QStringLiteral("NUOCONSOLE_USER_DIR"), QFile::decodeName(folder));
    ASSERT_NO_FATAL_FAILURE(Configure());
    ASSERT_EQ(::access((folder + "/Lib/Config_Main.ht").constData(), F_OK), 0);
    ASSERT_NO_FATAL_FAILURE(StartOnline());
    EXPECT_FALSE(messages().contains(QStringLiteral("0001 - "))) << messages().toStdString();
    EXPECT_TRUE(AnswersSip()) << box.ValidateLog().toStdString() << sCallerReport.toStdString();
}

struct DamageCase {
    const char *name;
    QByteArray (*damage)(const QByteArray &good);
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DamagedMainFileAtStart : public ConsoleFaults,
                               public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedMainFileAtStart, IsNamedMovedAsideAndTheConsoleDoesNotRun)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    const QByteArray damaged = GetParam().damage(ReadBytes(mainFile()));
    {
        QFile file(mainFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    box.Start(console);
    ASSERT_TRUE(console.waitForFinished(30000)) << "the console ran on a damaged settings file";
    EXPECT_TRUE(messages().contains(QStringLiteral("0005 - ")) &&
                messages().contains(mainFile() + QStringLiteral(" is damaged: ")) &&
                messages().contains(QStringLiteral("moved aside to ")))
        << messages().toStdString();
    EXPECT_FALSE(QFile::exists(mainFile()));
    const QStringList aside = QDir(box.UserDir() + "/Lib").entryList({"Config_Main.ht.damaged-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ReadBytes(box.UserDir() + "/Lib/" + aside.first()), damaged);
    EXPECT_FALSE(registrar.Messages().contains(QStringLiteral("REGISTER")));
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedMainFileAtStart,
                         ::testing::Values(DamageCase{"RandomBytes",
                                                      [](const QByteArray &) {
                                                          QByteArray bytes;
                                                          quint32 x = 777;
                                                          for (int i = 0; i < 8192; ++i) {
                                                              x = x * 1103515245u + 12345u;
                                                              bytes += char(x >> 24);
                                                          }
                                                          return bytes;
                                                      }},
                                           DamageCase{"CutInHalf",
                                                      [](const QByteArray &good) {
                                                          // Inside a value, wherever the keys fall.
                                                          return good.left(
                                                              good.indexOf('=', good.size() / 2) + 7);
                                                      }}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
