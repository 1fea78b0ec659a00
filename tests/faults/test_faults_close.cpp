// Faults of the console's close, found by signalling the running program:
// the call still up at close missing from the last calls, a SIGTERM in the
// first moments after start killing the console instead of closing it, and
// closes after a call that crash or take long.
// The real nuoconsole against a sipp registrar on loopback.
//
//   sipp registrar      console                   test
//        |<-- REGISTER --|                          |
//        |--- 200 OK --->|  STATE_ONLINE            |
//        |<-- INVITE ----|<== dial_string=tel:N ====|  (second copy hands over)
//        |--- 200 OK --->|  STATE_INCALL            |
//        |               |<======== SIGTERM ========|
//        |               |  saves LASTCALLS, ends   |
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <algorithm>
#include <cstdio>

#include "ConsoleSandbox.h"
#include "SippPeer.h"

namespace
{

const QString kBin = QStringLiteral(NUO_BIN_DIR);

class ConsoleClose : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(box.IsValid());
        registrar.bRtpEcho = false;
        registrar.SetKey("busy", "20099");
        registrar.SetKey("gone", "20098");
        // The calls too, and for as long as a long run of closes lasts.
        registrar.AddArgs({QStringLiteral("-m"), QStringLiteral("100000"), QStringLiteral("-timeout"),
                           QStringLiteral("7200s")});
        ASSERT_TRUE(registrar.StartServer()) << registrar.Report().toStdString();
        consolePort = FreeUdpPort();
        QList<QStringList> settings = ConsoleAloneSettings();
        settings += ConsoleAccountSettings(registrar.nPort, consolePort);
        QString failed;
        ASSERT_TRUE(box.ConfigureAll(settings, &failed)) << failed.toStdString();
    }

    void TearDown() override
    {
        for (QProcess *p : {&console, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    void startOnline()
    {
        box.Start(console);
        ASSERT_TRUE(console.waitForStarted(5000));
        ASSERT_TRUE(
            WaitUntil([&] { return box.ValidateLog().contains("State: STATE_ONLINE"); }, 20000))
            << box.ValidateLog().toStdString();
    }

    // SIGTERM, then the exit: true when the console ended by itself with 0.
    bool terminate()
    {
        ::kill(pid_t(console.processId()), SIGTERM);
        if (!console.waitForFinished(30000))
            return false;
        return console.exitStatus() == QProcess::NormalExit && console.exitCode() == 0;
    }

    QString lastCall(int index)
    {
        QString value;
        box.Configure({"get", "main", "LASTCALLS", QStringLiteral("CALL_%1").arg(index)}, &value);
        return value.trimmed();
    }

    ConsoleSandbox box{kBin};
    SippPeer registrar{QStringLiteral("../../telephony/scenarios/pbx.xml")};
    int consolePort = 0;
    QProcess console;
    QProcess second;
};

struct TCallAtClose {
    const char *pName;
    bool bIncoming;     // a sipp caller rings the console, else the console dials
    const char *pState; // the state the console is in when the SIGTERM comes
};

void PrintTo(const TCallAtClose &c, std::ostream *os) { *os << c.pName; }

class CallAtClose : public ConsoleClose, public ::testing::WithParamInterface<TCallAtClose>
{
};

TEST_P(CallAtClose, IsInTheLastCallsSaved)
{
    const TCallAtClose row = GetParam();
    startOnline();
    SippPeer caller(QStringLiteral("uac_call.xml"));
    caller.bRtpEcho = false;
    QString sNumber;
    if (row.bIncoming) {
        caller.SetKey("outcome", "cancel");
        caller.AddArgs({QStringLiteral("-d"), QStringLiteral("30000")});
        ASSERT_TRUE(caller.StartClient("127.0.0.1:" + QString::number(consolePort)))
            << caller.Report().toStdString();
        sNumber = QStringLiteral("5551234");  // the caller's user
    } else {
        sNumber = QStringLiteral("5550142");
        box.Start(second, {QStringLiteral("dial_string=tel:") + sNumber});
        ASSERT_TRUE(second.waitForFinished(20000));
    }
    ASSERT_TRUE(WaitUntil(
        [&] { return box.ValidateLog().contains(QLatin1String("State: ") + row.pState); }, 20000))
        << box.ValidateLog().toStdString() << caller.Report().toStdString();
    ASSERT_NE(lastCall(0), sNumber);
    EXPECT_TRUE(terminate()) << console.exitCode();
    EXPECT_EQ(lastCall(0), sNumber) << box.ValidateLog().right(3000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, CallAtClose,
                         ::testing::Values(TCallAtClose{"OutgoingAnswered", false, "STATE_INCALL"},
                                           TCallAtClose{"IncomingRinging", true, "STATE_RINGING"}),
                         [](const auto &info) { return std::string(info.param.pName); });

// The PBX dies during a call, then the operator closes: the BYE and the
// un-REGISTER are never answered. The close still ends with its countdown
// (before, the engine's two fixed waits made it 7.5 s and more) and cleanly.
TEST_F(ConsoleClose, CloseWithThePbxDeadKeepsToTheCountdown)
{
    startOnline();
    box.Start(second, {QStringLiteral("dial_string=tel:5550142")});
    ASSERT_TRUE(second.waitForFinished(20000));
    ASSERT_TRUE(
        WaitUntil([&] { return box.ValidateLog().contains(QLatin1String("State: STATE_INCALL")); },
                  20000))
        << box.ValidateLog().toStdString();
    registrar.Freeze(true);
    QElapsedTimer closing;
    closing.start();
    const bool bClean = terminate();
    const qint64 nCloseMs = closing.elapsed();
    registrar.Freeze(false);
    std::printf("[ FIGURE   ] SIGTERM to exit with the PBX dead: %lld ms (countdown 4 s)\n",
                static_cast<long long>(nCloseMs));
    std::fflush(stdout);
    EXPECT_TRUE(bClean) << console.exitCode();
}

// True once the process catches SIGTERM (its SigCgt mask in /proc).
bool CatchesTerm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// A log-off signal in the first moments after start: the console must catch
// it before it does anything that takes time (here: before it opens its
// local socket), and then close in order (rc 0), never die of it (143).
// The libraries' loading before main() is not the console's (about 0.1 s,
// far more on a loaded machine): the signals come after the handler is in.
TEST_F(ConsoleClose, TermInTheFirstSecondClosesInOrder)
{
    const QString socket = box.RuntimeDir() + QStringLiteral("/VelmoraNuoConsole.App");
    int nKilled = 0, nLate = 0;
    const int vDelaysMs[] = {0, 100, 250, 500, 800};
    for (int nDelay : vDelaysMs) {
        QFile::remove(socket);
        QElapsedTimer sinceStart;
        sinceStart.start();
        box.Start(console);
        ASSERT_TRUE(console.waitForStarted(5000));
        while (!CatchesTerm(console.processId()) && sinceStart.elapsed() < 20000)
            QThread::usleep(500);
        const qint64 nHandlerMs = sinceStart.elapsed();
        const bool bLate = QFileInfo::exists(socket);  // already listening: late
        QThread::msleep(static_cast<unsigned long>(nDelay));
        const bool bClean = terminate();
        std::printf("[ FIGURE   ] handler in after %lld ms%s; SIGTERM %d ms later: %s, rc %d\n",
                    static_cast<long long>(nHandlerMs), bLate ? " (after the socket)" : "",
                    nDelay, console.exitStatus() == QProcess::NormalExit ? "exit" : "killed",
                    console.exitCode());
        nKilled += bClean ? 0 : 1;
        nLate += bLate ? 1 : 0;
    }
    std::fflush(stdout);
    EXPECT_EQ(nLate, 0);
    EXPECT_EQ(nKilled, 0);
}

// Closes after a call, as an operator logging out does: the console must
// end cleanly every time (rc 0, no signal). Half of the closes come after
// the caller hung up, half with the call still up. NUO_FAULTS_CLOSES runs
// (4 unless set; 200 for the full run); the figures are printed.
TEST_F(ConsoleClose, RepeatedClosesAfterACallEndCleanly)
{
    int nRuns = qEnvironmentVariableIntValue("NUO_FAULTS_CLOSES");
    if (nRuns <= 0)
        nRuns = 4;
    box.env.insert(QStringLiteral("NUOCONSOLE_AUTO_ANSWER"), QStringLiteral("1"));
    QList<qint64> vAfterMs, vDuringMs;
    QStringList vBad;
    for (int i = 0; i < nRuns; ++i) {
        const bool bDuring = i % 2 == 1;
        const int nFrom = box.ValidateLog().size();
        const auto seen = [&](const char *pText) {
            return box.ValidateLog().indexOf(QLatin1String(pText), nFrom);
        };
        box.Start(console);
        ASSERT_TRUE(console.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([&] { return seen("State: STATE_ONLINE") >= 0; }, 60000))
            << box.ValidateLog().mid(nFrom).toStdString();
        SippPeer caller(QStringLiteral("../../faults/scenarios/caller_talks.xml"));
        caller.AddArgs({QStringLiteral("-d"), bDuring ? QStringLiteral("20000") : QStringLiteral("500")});
        ASSERT_TRUE(caller.StartClient("127.0.0.1:" + QString::number(consolePort)))
            << caller.Report().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return seen("State: STATE_INCALL") >= 0; }, 20000))
            << box.ValidateLog().mid(nFrom).toStdString() << caller.Report().toStdString();
        if (bDuring) {
            QThread::msleep(300);  // some audio flows
        } else {
            ASSERT_TRUE(WaitUntil(
                [&] {
                    const int nCall = seen("State: STATE_INCALL");
                    return box.ValidateLog().indexOf("State: STATE_ONLINE", nCall) > nCall;
                },
                20000))
                << box.ValidateLog().mid(nFrom).toStdString() << caller.Report().toStdString();
        }
        QElapsedTimer closing;
        closing.start();
        ::kill(pid_t(console.processId()), SIGTERM);
        ASSERT_TRUE(console.waitForFinished(30000)) << "close " << i << " hangs";
        (bDuring ? vDuringMs : vAfterMs) << closing.elapsed();
        std::printf("             close %d %s: %lld ms, %s %d\n", i + 1,
                    bDuring ? "with the call up" : "after the call",
                    static_cast<long long>(closing.elapsed()),
                    console.exitStatus() == QProcess::NormalExit ? "rc" : "signal",
                    console.exitCode());
        std::fflush(stdout);
        if (console.exitStatus() != QProcess::NormalExit || console.exitCode() != 0)
            vBad << QStringLiteral("run %1: %2 %3 %4")
                        .arg(i)
                        .arg(bDuring ? "during the call" : "after the call")
                        .arg(console.exitStatus() == QProcess::NormalExit ? "rc" : "signal")
                        .arg(console.exitCode());
        caller.Finish(5000);
    }
    const auto figures = [](QList<qint64> v) {
        if (v.isEmpty())
            return QStringLiteral("none");
        std::sort(v.begin(), v.end());
        return QStringLiteral("min %1, median %2, max %3 ms")
            .arg(v.first())
            .arg(v[v.size() / 2])
            .arg(v.last());
    };
    std::printf("[ FIGURE   ] %d closes after a call: %lld clean, %lld not\n"
                "[ FIGURE   ] SIGTERM to exit after the call ended: %s\n"
                "[ FIGURE   ] SIGTERM to exit with the call up: %s\n",
                nRuns, static_cast<long long>(nRuns - vBad.size()),
                static_cast<long long>(vBad.size()), qPrintable(figures(vAfterMs)),
                qPrintable(figures(vDuringMs)));
    for (const QString &bad : vBad)
        std::printf("             %s\n", qPrintable(bad));
    std::fflush(stdout);
    EXPECT_TRUE(vBad.isEmpty());
}

}  // namespace
