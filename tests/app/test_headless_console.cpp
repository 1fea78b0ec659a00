// The whole console, headless, against a sipp registrar: it registers,
// rings on an incoming call and survives the caller giving up (the call
// flow is drawn in ConsoleSippFixture.h). Against a proxy port where
// nothing listens it stays quiet on stderr.
#include "ConsoleSippFixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstdio>

namespace {

using HeadlessConsole = ConsoleSippTest;

TEST_F(HeadlessConsole, RegistersRingsAndSurvivesTheCallerGivingUp)
{
    ASSERT_NO_FATAL_FAILURE(Configure());
    QElapsedTimer sinceStart;
    sinceStart.start();
    ASSERT_NO_FATAL_FAILURE(StartOnline());
    // A figure for the notes, not a requirement of the test.
    std::printf("start to STATE_ONLINE: %lld ms (log polled every 10 ms)\n",
                static_cast<long long>(sinceStart.elapsed()));
    const QString registerText = registrar.Messages();
    EXPECT_TRUE(registerText.contains("User-Agent: NuoConsole")) << registerText.toStdString();
    EXPECT_TRUE(registerText.contains("Expires: 1800")) << registerText.toStdString();
    // The PBX is on this machine: it is given the loopback address to answer to.
    EXPECT_TRUE(registerText.contains(QRegularExpression("Contact: [^\\n]*@127\\.0\\.0\\.1:")))
        << registerText.toStdString();

    ASSERT_TRUE(CallerGivesUp()) << sCallerReport.toStdString();
    ASSERT_TRUE(RangThenWentIdle()) << Report();
    EXPECT_EQ(console.state(), QProcess::Running);

    StopCleanly();
}

// The stack libraries talk when a proxy refuses (ICMP port unreachable):
// their lines belong in the SIP log or nowhere, never on the console's stderr,
// where only echoed operator messages ("MSG ...") may appear.
TEST_F(HeadlessConsole, KeepsStderrQuietWhenTheProxyRefuses)
{
    ASSERT_NO_FATAL_FAILURE(
        Configure({{"set", "main", "LOG", "VERBOSE", "99"}}, FreeUdpPort()));
    console.setProcessChannelMode(QProcess::SeparateChannels);
    box.Start(console);
    ASSERT_TRUE(console.waitForStarted(5000));
    ASSERT_TRUE(WaitForState(QStringLiteral("STATE_REGISTERING"), 20000)) << Report();
    // The refusal comes within milliseconds on loopback; give the stack time to report it.
    WaitUntil([] { return false; }, 3000);
    ASSERT_EQ(console.state(), QProcess::Running) << Report();
    StopCleanly();

    for (const QString &line : Stderr().split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("MSG ")) << "stderr: " << line.toStdString();
}

}  // namespace
