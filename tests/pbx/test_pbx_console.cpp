// The whole console, headless, against the test Asterisk and nuo-ctimanager
// following it: it registers and its CTI client reaches the running state;
// the time each takes from the program's start is printed.
#include <QDate>
#include <QDir>
#include <csignal>
#include <cstdio>

#include "PbxFixture.h"

namespace
{

const QString kBin = QStringLiteral(NUO_BIN_DIR);

QString ReadLatin1(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

TEST_F(PbxTest, WholeConsoleRegistersAndReachesCtiRunning)
{
    ASSERT_TRUE(startCtiManager()) << report();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString appDir = dir.path() + "/app";
    ASSERT_TRUE(QDir().mkpath(appDir + "/Lib"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/run"));
    for (const QString &name : QDir(kBin + "/Lib").entryList(QDir::Files))
        QFile::copy(kBin + "/Lib/" + name, appDir + "/Lib/" + name);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NUOCONSOLE_APP_DIR", appDir);
    env.insert("NUOCONSOLE_USER_DIR", dir.path() + "/user");
    env.insert("XDG_RUNTIME_DIR", dir.path() + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NUOCONSOLE_MESSAGE_ECHO", "1");
    env.insert("NUOCONSOLE_NONINTERACTIVE", "1");
    const QList<QStringList> settings = {
        {"init"},
        {"set", "cti", "CTIMANAGER", "SERVERIP", "127.0.0.1"},
        {"set", "cti", "CTIMANAGER", "SERVERPORT", QString::number(m_ctiPort)},
        {"set", "queues", "QUEUE", "QUEUESLIST", "10001,10002"},
        {"set", "peers", "PEER", "PEERSLIST", "20001,20002"},
        {"set", "main", "LOG", "VERBOSE", "3"},
        {"set", "main", "SIP", "SIPName", "2001"},
        {"set", "main", "SIP", "SIPAuthLogin", "2001"},
        {"set", "main", "SIP", "SIPAuthPassword", "pw2001"},
        {"set", "main", "SIP", "SIPDomain", "127.0.0.1"},
        {"set", "main", "SIP", "SIPProxy", "127.0.0.1:" + QString::number(m_pbx->sipPort())},
        {"set", "main", "NETWORK", "SIPPort", QString::number(FreeUdpPort())},
        {"set", "main", "CODECS", "CODEC_1", "G711 U-LAW"},
    };
    for (const QStringList &args : settings) {
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(kBin + "/nuoconsole-config", args);
        ASSERT_TRUE(tool.waitForFinished(20000) && tool.exitCode() == 0)
            << args.join(' ').toStdString() << tool.readAll().toStdString();
    }

    const QString logFile =
        appDir + "/Log/VALIDATE_" + QDate::currentDate().toString("yyyy-MM-dd") + ".log";
    QProcess console;
    console.setProcessEnvironment(env);
    QElapsedTimer sinceStart;
    sinceStart.start();
    console.start(kBin + "/nuoconsole", QStringList());
    ASSERT_TRUE(console.waitForStarted(5000));
    qint64 online = -1, running = -1;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QString log = ReadLatin1(logFile);
            if (online < 0 && log.contains("State: STATE_ONLINE"))
                online = sinceStart.elapsed();
            if (running < 0 && log.contains("Server is ready and up! Received, go to Running..."))
                running = sinceStart.elapsed();
            return online >= 0 && running >= 0;
        },
        30000))
        << ReadLatin1(logFile).right(4000).toStdString() << report();
    std::printf(
        "[ FIGURE   ] whole console start to STATE_ONLINE against Asterisk: %lld ms\n"
        "[ FIGURE   ] whole console start to CTI RUNNING through nuo-ctimanager: %lld ms\n"
        "             (log polled every 5-25 ms)\n",
        static_cast<long long>(online), static_cast<long long>(running));
    std::fflush(stdout);
    EXPECT_TRUE(
        m_pbx->cli(QStringLiteral("pjsip show contacts")).contains(QStringLiteral("2001/sip:")));

    ::kill(static_cast<pid_t>(console.processId()), SIGTERM);
    ASSERT_TRUE(console.waitForFinished(20000));
    EXPECT_EQ(console.exitCode(), 0);
}

}  // namespace
