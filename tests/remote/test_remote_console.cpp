// The running console driven from outside, end to end: NOTIFY commands sent
// by sipp, and a tel: link opened on a test desktop with xdg-open.
//
//   registrar (sipp, 127.0.0.1)     console 2001        command sender (sipp)
//        | <--- REGISTER -----------  |                        |
//        |                            | <-- NOTIFY Dial ------ | 127.0.0.2: ignored
//        |                            | <-- NOTIFY Dial ------ | 127.0.0.1 (another port)
//        | <--- INVITE 1155500123 --- |                        |
//        | ---- 180, 200 ---------->  |  STATE_INCALL          |
//        |                            | <-- NOTIFY Hangup ---- |
//        | <--- BYE ----------------- |  STATE_ONLINE          |
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ConsoleSippFixture.h"

namespace
{

const QString kBin = QStringLiteral(NUO_BIN_DIR);
const QString kSource = QStringLiteral(NUO_SOURCE_DIR);
const QString kNotify = QStringLiteral("../../remote/scenarios/notify_command.xml");

// A console registered at a sipp registrar that answers every call.
class RemoteConsole : public ConsoleSippTest
{
protected:
    void SetUp() override
    {
        // The registration and each call the console places are calls of their own.
        registrar.AddArgs({QStringLiteral("-m"), QStringLiteral("50")});
        ConsoleSippTest::SetUp();
    }

    void StartConsole(const QList<QStringList> &extra = {})
    {
        ASSERT_NO_FATAL_FAILURE(Configure(extra));
        ASSERT_NO_FATAL_FAILURE(StartOnline());
    }

    // Sends one command from sLocalIp; True when the console answered 200.
    bool SendCommand(const QString &sCommand, const QString &sDest,
                     const QString &sLocalIp = QStringLiteral("127.0.0.1"))
    {
        SippPeer sender(kNotify);
        sender.bRtpEcho = false;
        sender.sLocalIp = sLocalIp;
        sender.SetKey("cmd", sCommand);
        sender.SetKey("dest", sDest);
        const bool ok = sender.StartClient("127.0.0.1:" + QString::number(nConsolePort)) &&
                        sender.Finish(15000);
        if (!ok)
            ADD_FAILURE() << sender.Report().toStdString();
        return ok;
    }
};

TEST_F(RemoteConsole, NotifyCommandsFromTheProxyDialAndHangUp)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());

    // Anyone else who reaches the SIP port is not obeyed.
    ASSERT_TRUE(SendCommand("NuoConsoleDial", "(11) 5550-0123", QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(WaitUntil(
        [&] { return box.ValidateLog().contains("from 127.0.0.2 ignored: it did not come from"); },
        10000))
        << Report();

    // The PBX's own address (from another port than the registrar's) is.
    ASSERT_TRUE(SendCommand("NuoConsoleDial", "(11) 5550-0123"));
    ASSERT_TRUE(
        WaitUntil([&] { return registrar.Messages().contains("INVITE sip:1155500123@"); }, 10000))
        << Report();
    ASSERT_TRUE(WaitUntil([&] { return box.ValidateLog().contains("State: STATE_INCALL"); }, 10000))
        << Report();
    EXPECT_EQ(registrar.Messages().count("INVITE sip:"), 1);

    ASSERT_TRUE(SendCommand("nuoconsolehangup", ""));
    ASSERT_TRUE(WaitUntil([&] { return registrar.Messages().contains("BYE sip:"); }, 10000))
        << Report();
    EXPECT_TRUE(
        WaitUntil([&] { return box.ValidateLog().count("State: STATE_ONLINE") >= 2; }, 10000))
        << Report();
}

TEST_F(RemoteConsole, NotifyFromAnotherAddressActsWhileTheCheckIsOff)
{
    ASSERT_NO_FATAL_FAILURE(
        StartConsole({{"set", "main", "ADVANCED", "AvoidInvalidRequest", "0"}}));
    ASSERT_TRUE(SendCommand("NuoConsoleDial", "5551234", QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(
        WaitUntil([&] { return registrar.Messages().contains("INVITE sip:5551234@"); }, 10000))
        << Report();
}

// Runs a program in env; its exit code (-1 when it did not end in time).
int RunTool(const QString &program, const QStringList &args, const QProcessEnvironment &env,
            QString *output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool done = process.waitForFinished(30000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return done && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST_F(RemoteConsole, TelLinkOnTheDesktopDialsInTheRunningConsole)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole({{"set", "main", "URLREQUEST", "Enabled", "1"},
                                          {"set", "main", "URLREQUEST", "DialPrefix", "0"}}));

    // A desktop of the test's own: the entry installed for this user only.
    QTemporaryDir desktop;
    ASSERT_TRUE(desktop.isValid());
    QProcessEnvironment env = box.env;
    env.insert("HOME", desktop.path());
    env.insert("XDG_DATA_HOME", desktop.filePath("data"));
    env.insert("XDG_CONFIG_HOME", desktop.filePath("config"));
    for (const char *name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "DESKTOP_SESSION", "DISPLAY", "BROWSER"})
        env.remove(name);
    // xdg-open asks the scheme handlers only in a graphical session; the
    // console itself runs offscreen and never connects to it.
    env.insert("WAYLAND_DISPLAY", "nuo-test-desktop");
    const QString install = kSource + "/scripts/install-desktop.sh";
    QString output;
    ASSERT_EQ(RunTool("bash", {install, "--console", kBin + "/nuoconsole"}, env, &output), 0)
        << output.toStdString();
    const QString entry = desktop.filePath("data/applications/velmora-nuoconsole.desktop");
    EXPECT_EQ(RunTool("desktop-file-validate", {entry}, env, &output), 0) << output.toStdString();
    EXPECT_TRUE(
        QFile::exists(desktop.filePath("data/icons/hicolor/scalable/apps/velmora-nuoconsole.svg")));
    ASSERT_EQ(RunTool("xdg-mime", {"query", "default", "x-scheme-handler/tel"}, env, &output), 0);
    EXPECT_EQ(output.trimmed(), QStringLiteral("velmora-nuoconsole.desktop"));

    ASSERT_EQ(RunTool("xdg-open", {"tel:+55 11 5550-0123"}, env, &output), 0)
        << output.toStdString();
    EXPECT_TRUE(WaitUntil(
        [&] { return registrar.Messages().contains("INVITE sip:0551155500123@"); }, 15000))
        << output.toStdString() << Report();

    // Removed again: nothing of it stays.
    ASSERT_EQ(RunTool("bash", {install, "--remove"}, env, &output), 0) << output.toStdString();
    EXPECT_FALSE(QFile::exists(entry));
    RunTool("xdg-mime", {"query", "default", "x-scheme-handler/tel"}, env, &output);
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
}

}  // namespace
