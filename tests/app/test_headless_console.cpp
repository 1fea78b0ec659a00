// The whole console, headless, against a sipp registrar: it registers,
// rings on an incoming call and survives the caller giving up. Against a
// proxy port where nothing listens it stays quiet on stderr.
//
//   sipp registrar          console              sipp caller
//        |  <-- REGISTER ----  |                      |
//        |  --- 200 OK ----->  |  STATE_ONLINE         |
//        |                     |  <----- INVITE -----  |
//        |                     |  ------ 180 ------->  |  STATE_RINGING
//        |                     |  <----- CANCEL -----  |
//        |                     |  ------ 487 ------->  |  STATE_ONLINE (missed)
#include "ConsoleSandbox.h"
#include "SippPeer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

const QString kBin = QStringLiteral(NUO_BIN_DIR);

}  // namespace

TEST(HeadlessConsole, RegistersRingsAndSurvivesTheCallerGivingUp)
{
    ConsoleSandbox box(kBin);
    ASSERT_TRUE(box.IsValid());

    SippPeer registrar(QStringLiteral("../../telephony/scenarios/pbx.xml"));
    registrar.bRtpEcho = false;
    registrar.SetKey("busy", "20099");
    registrar.SetKey("gone", "20098");
    ASSERT_TRUE(registrar.StartServer()) << registrar.Report().toStdString();

    const int consolePort = FreeUdpPort();
    QList<QStringList> settings = ConsoleAloneSettings();
    settings += ConsoleAccountSettings(registrar.nPort, consolePort);
    QString failed;
    ASSERT_TRUE(box.ConfigureAll(settings, &failed)) << failed.toStdString();

    QProcess console;
    QElapsedTimer sinceStart;
    sinceStart.start();
    box.Start(console);
    ASSERT_TRUE(console.waitForStarted(5000));

    ASSERT_TRUE(WaitUntil([&] { return box.ValidateLog().contains("State: STATE_ONLINE"); },
                          20000))
        << box.ValidateLog().toStdString() << registrar.Report().toStdString();
    // A figure for the notes, not a requirement of the test.
    std::printf("start to STATE_ONLINE: %lld ms (log polled every 10 ms)\n",
                static_cast<long long>(sinceStart.elapsed()));
    const QString registerText = registrar.Messages();
    EXPECT_TRUE(registerText.contains("User-Agent: NuoConsole")) << registerText.toStdString();
    EXPECT_TRUE(registerText.contains("Expires: 1800")) << registerText.toStdString();
    // The PBX is on this machine: it is given the loopback address to answer to.
    EXPECT_TRUE(registerText.contains(QRegularExpression("Contact: [^\\n]*@127\\.0\\.0\\.1:")))
        << registerText.toStdString();

    SippPeer caller(QStringLiteral("uac_call.xml"));
    caller.bRtpEcho = false;
    caller.SetKey("outcome", "cancel");
    ASSERT_TRUE(caller.StartClient("127.0.0.1:" + QString::number(consolePort)));
    EXPECT_TRUE(caller.Finish(30000)) << caller.Report().toStdString();

    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString log = box.ValidateLog();
            const int ringing = log.indexOf("State: STATE_RINGING");
            return ringing >= 0 && log.indexOf("State: STATE_ONLINE", ringing) > ringing;
        },
        10000))
        << box.ValidateLog().toStdString();
    EXPECT_EQ(console.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    ASSERT_TRUE(console.waitForFinished(20000));
    EXPECT_EQ(console.exitCode(), 0);
}

// The stack libraries talk when a proxy refuses (ICMP port unreachable):
// their lines belong in the SIP log or nowhere, never on the console's stderr,
// where only echoed operator messages ("MSG ...") may appear.
TEST(HeadlessConsole, KeepsStderrQuietWhenTheProxyRefuses)
{
    ConsoleSandbox box(kBin);
    ASSERT_TRUE(box.IsValid());
    QList<QStringList> settings = ConsoleAloneSettings();
    settings.append({"set", "main", "LOG", "VERBOSE", "99"});
    settings += ConsoleAccountSettings(FreeUdpPort(), FreeUdpPort());
    QString failed;
    ASSERT_TRUE(box.ConfigureAll(settings, &failed)) << failed.toStdString();

    QProcess console;
    console.setProcessChannelMode(QProcess::SeparateChannels);
    box.Start(console);
    ASSERT_TRUE(console.waitForStarted(5000));
    ASSERT_TRUE(
        WaitUntil([&] { return box.ValidateLog().contains("State: STATE_REGISTERING"); }, 20000))
        << box.ValidateLog().toStdString();
    // The refusal comes within milliseconds on loopback; give the stack time to report it.
    WaitUntil([] { return false; }, 3000);
    ASSERT_EQ(console.state(), QProcess::Running)
        << console.readAllStandardError().toStdString() << box.ValidateLog().toStdString();
    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    ASSERT_TRUE(console.waitForFinished(20000));
    EXPECT_EQ(console.exitCode(), 0);

    const QString errors = QString::fromUtf8(console.readAllStandardError());
    for (const QString &line : errors.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("MSG ")) << "stderr: " << line.toStdString();
}
