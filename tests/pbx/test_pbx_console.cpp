// The whole console, headless, against the test Asterisk and nuo-ctimanager
// following it: it registers and its CTI client reaches the running state;
// the time each takes from the program's start is printed.
#include <QDate>
#include <QDir>
#include <csignal>
#include <cstdio>

#include "ConsoleSandbox.h"
#include "PbxFixture.h"

namespace
{

// NUO_BIN_DIR is a compile-time definition naming the directory the sandbox runs the console from.
const QString kBin = QStringLiteral(NUO_BIN_DIR);

TEST_F(PbxTest, WholeConsoleRegistersAndReachesCtiRunning)
{
    ASSERT_TRUE(startCtiManager()) << report();
    ConsoleSandbox box(kBin);
    ASSERT_TRUE(box.IsValid());
    // Each entry is one configuration command, applied in order: "init" first, then the CTI
    // manager's address and port, the queue and peer lists to follow, and log verbosity 3.
    QList<QStringList> settings = {
        {"init"},
        {"set", "cti", "CTIMANAGER", "SERVERIP", "127.0.0.1"},
        {"set", "cti", "CTIMANAGER", "SERVERPORT", QString::number(m_ctiPort)},
        {"set", "queues", "QUEUE", "QUEUESLIST", "10001,10002"},
        {"set", "peers", "PEER", "PEERSLIST", "20001,20002"},
        {"set", "main", "LOG", "VERBOSE", "3"},
    };
    // Account settings point the console at the test Asterisk's SIP port and a free local UDP
    // port.
    settings += ConsoleAccountSettings(m_pbx->sipPort(), FreeUdpPort());
    QString failed;
    // On failure, failed names the command that did not apply.
    ASSERT_TRUE(box.ConfigureAll(settings, &failed)) << failed.toStdString();

    QProcess console;
    // The timer starts before launch, so the figures include the process's own start-up.
    QElapsedTimer sinceStart;
    sinceStart.start();
    box.Start(console);
    ASSERT_TRUE(console.waitForStarted(5000));
    qint64 online = -1, running = -1;
    // The log is read on each turn; each time is stamped only the first time its line appears, and
    // the wait ends when both have been seen.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString log = box.ValidateLog();
            if (online < 0 && log.contains("State: STATE_ONLINE"))
                online = sinceStart.elapsed();
            if (running < 0 && log.contains("Server is ready and up! Received, go to Running..."))
                running = sinceStart.elapsed();
            return online >= 0 && running >= 0;
        },
        30000))
        << box.ValidateLog().right(4000).toStdString() << report();
    std::printf(
        "[ FIGURE   ] whole console start to STATE_ONLINE against Asterisk: %lld ms\n"
        "[ FIGURE   ] whole console start to CTI RUNNING through nuo-ctimanager: %lld ms\n"
        "             (log polled every 5-25 ms)\n",
        static_cast<long long>(online), static_cast<long long>(running));
    std::fflush(stdout);
    EXPECT_TRUE(
        m_pbx->cli(QStringLiteral("pjsip show contacts")).contains(QStringLiteral("2001/sip:")));

    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    // After SIGTERM the console must exit within 20 s with exit code 0.
    ASSERT_TRUE(console.waitForFinished(20000));
    EXPECT_EQ(console.exitCode(), 0);
}

}  // namespace
