// The stack libraries' own lines (Sofia-SIP, bctoolbox for oRTP and
// mediastreamer2) land in the SIP log at the configured level, never on the
// process's stderr. A proxy port where nothing listens makes Sofia talk:
//
//   engine                      127.0.0.1:<closed port>
//     | --- REGISTER -------------> |
//     | <-- ICMP port unreachable - |   tport_udp_error, nta: ... Connection refused
//     |  OnFailToRegisterEx(503)    |
#include "EngineFixture.h"

#include "Log.h"
#include "Records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <bctoolbox/logging.h>
// <syslog.h>, which bctoolbox includes, has its own LOG_WARNING and LOG_NOTICE.
#undef LOG_WARNING
#undef LOG_NOTICE

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// fd 2 into a file for as long as it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        nSaved = ::dup(STDERR_FILENO);
        const QByteArray path = QFile::encodeName(file.filePath(QStringLiteral("stderr.txt")));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { Restore(); }
    QString Text()
    {
        Restore();
        QFile f(file.filePath(QStringLiteral("stderr.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    void Restore()
    {
        if (nSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(nSaved, STDERR_FILENO);
        ::close(nSaved);
        nSaved = -1;
    }
    QTemporaryDir file;
    int nSaved = -1;
};

QString ReadSipLog(const QString &sAppDir)
{
    QString sText;
    const QDir dir(sAppDir + QStringLiteral("Log"));
    for (const QString &name : dir.entryList({QStringLiteral("SIP_*.log")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            sText += QString::fromLatin1(f.readAll());
    }
    return sText;
}

}  // namespace

class SipStackLogTest : public EngineFixture {
protected:
    QTemporaryDir appDir;

    void StartLogs(bool bSipLog, int nVerbose)
    {
        ASSERT_TRUE(appDir.isValid());
        MyAppInfo.sAppFilePath = appDir.path() + QLatin1Char('/');
        MyAppInfo.bIsRunning = true;
        MyConfigInfo.nLogVerbose = nVerbose;
        MyConfigInfo.bLogSIPAct = bSipLog;
        ASSERT_TRUE(StartLogging());
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        StopLogging();
        MyConfigInfo.bLogSIPAct = false;
        MyConfigInfo.nLogVerbose = 0;
    }
};

TEST_F(SipStackLogTest, LibraryLinesGoToTheSipLogNotStderr)
{
    struct {
        const char *pName;
        bool bSipLog;
        int nVerbose;
        bool bSofiaInLog;  // Sofia's warning-level lines in the SIP log
    } const rows[] = {
        {"SIP log on, VERBOSE", true, LOG_VERBOSE, true},
        {"SIP log on, INTENSIVE", true, LOG_INTENSIVE, true},
        {"SIP log on, WARNING: only critical lines", true, LOG_WARNING, false},
        {"SIP log off: nowhere", false, LOG_INTENSIVE, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pName);
        StartLogs(row.bSipLog, row.nVerbose);
        StderrCapture capture;
        // A fresh engine reads the log settings as the console's would.
        ua.reset();
        vEvents.clear();
        EngineFixture::SetUp();
        const int nClosedPort = FreeUdpPort();
        ASSERT_TRUE(Start(QStringLiteral("127.0.0.1:%1").arg(nClosedPort)));
        ASSERT_TRUE(ua->RegisterToProxy(60));
        ASSERT_TRUE(WaitEvent(QStringLiteral("OnFailToRegisterEx")))
            << vEvents.join('\n').toStdString();
        // A media library error takes the same way.
        bctbx_log("ortp", BCTBX_LOG_ERROR, "stack log test: media error %d", 42);
        ua->UnInitialize();
        ua.reset();
        ASSERT_TRUE(WaitLogIdle(5000));

        const QString sStderr = capture.Text();
        EXPECT_TRUE(sStderr.isEmpty()) << sStderr.toStdString();
        const QString sLog = ReadSipLog(MyAppInfo.sAppFilePath);
        EXPECT_EQ(sLog.contains(QStringLiteral("Sofia-SIP.nta: nta: REGISTER")), row.bSofiaInLog)
            << sLog.toStdString();
        EXPECT_EQ(sLog.contains(QStringLiteral("Connection refused")), row.bSofiaInLog)
            << sLog.toStdString();
        EXPECT_EQ(sLog.contains(QStringLiteral("Media.ortp: stack log test: media error 42")),
                  row.bSipLog)
            << sLog.toStdString();
        StopLogging();
        QDir(MyAppInfo.sAppFilePath + QStringLiteral("Log")).removeRecursively();
    }
}
