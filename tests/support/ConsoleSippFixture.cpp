// The real console at a sipp registrar (ConsoleSippFixture.h).
#include "ConsoleSippFixture.h"

#include <csignal>

ConsoleSippTest::ConsoleSippTest() : box(QStringLiteral(NUO_BIN_DIR)) {}

// Options set on the registrar must be in place before StartServer, which is why they come here.
void ConsoleSippTest::SetUp()
{
    ASSERT_TRUE(box.IsValid());
    registrar.bRtpEcho = false;
    registrar.SetKey("busy", "20099");
    registrar.SetKey("gone", "20098");
    ASSERT_TRUE(registrar.StartServer()) << registrar.Report().toStdString();
    // Picked before Configure, which writes it into the console's settings.
    nConsolePort = FreeUdpPort();
}

void ConsoleSippTest::TearDown()
{
    // Nothing to stop when the console never started or already ended.
    if (console.state() == QProcess::NotRunning)
        return;
    const pid_t pid = static_cast<pid_t>(console.processId());
    ::kill(pid, SIGCONT);  // a test may have stopped it
    ::kill(pid, SIGTERM);
    // The second wait lets the killed process be reaped.
    if (!console.waitForFinished(5000))
        console.kill();
    console.waitForFinished(5000);
}

void ConsoleSippTest::Configure(const QList<QStringList> &extra, int nProxyPort)
{
    QList<QStringList> settings = ConsoleAloneSettings();
    // A positive nProxyPort points the account elsewhere; 0 keeps the registrar. Extra comes last,
    // after the base and account lines.
    settings += ConsoleAccountSettings(nProxyPort > 0 ? nProxyPort : registrar.nPort, nConsolePort);
    settings += extra;
    QString failed;
    ASSERT_TRUE(box.ConfigureAll(settings, &failed)) << failed.toStdString();
}

void ConsoleSippTest::StartOnline()
{
    box.Start(console);
    ASSERT_TRUE(console.waitForStarted(5000));
    ASSERT_TRUE(WaitForState(QStringLiteral("STATE_ONLINE"), 20000)) << Report();
}

bool ConsoleSippTest::WaitForState(const QString &sState, int nTimeoutMs, int nFrom)
{
    const QString sLine = QStringLiteral("State: ") + sState;
    // The log is re-read on every poll; mid(nFrom) ignores state lines written before the offset.
    return WaitUntil([&] { return box.ValidateLog().mid(nFrom).contains(sLine); }, nTimeoutMs);
}

bool ConsoleSippTest::RangThenWentIdle(int nFrom, int nTimeoutMs)
{
    return WaitUntil(
        [&] {
            const QString log = box.ValidateLog().mid(nFrom);
            const int ringing = log.indexOf("State: STATE_RINGING");
            // Order matters. With RINGING at 50 and ONLINE at 0 and 120, the search from 50 finds
            // 120 and passes. ONLINE only at 0 fails.
            return ringing >= 0 && log.indexOf("State: STATE_ONLINE", ringing) > ringing;
        },
        nTimeoutMs);
}

bool ConsoleSippTest::CallerGivesUp()
{
    SippPeer caller(QStringLiteral("uac_call.xml"));
    caller.bRtpEcho = false;
    caller.SetKey("outcome", "cancel");
    // Finish runs only when the caller started; it allows 30 s.
    const bool bCalled = caller.StartClient("127.0.0.1:" + QString::number(nConsolePort)) &&
                         caller.Finish(30000);
    // Kept even on failure, for Report.
    sCallerReport = caller.Report();
    return bCalled;
}

bool ConsoleSippTest::AnswersSip()
{
    // Taken before the caller rings, so earlier ringing in the log is not counted.
    const int nFrom = static_cast<int>(box.ValidateLog().size());
    return CallerGivesUp() && RangThenWentIdle(nFrom);
}

void ConsoleSippTest::StopCleanly()
{
    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    ASSERT_TRUE(console.waitForFinished(20000));
    EXPECT_EQ(console.exitCode(), 0) << Stderr().toStdString();
}

QString ConsoleSippTest::Stderr()
{
    // Accumulated, since each readAllStandardError call drains what it returns.
    m_stderr += QString::fromUtf8(console.readAllStandardError());
    return m_stderr;
}

std::string ConsoleSippTest::Report()
{
    // Only the log's last 3000 characters, to keep failure messages short.
    return (box.ValidateLog().right(3000) + Stderr() + registrar.Report() + sCallerReport)
        .toStdString();
}
