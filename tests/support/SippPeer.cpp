// Starting and watching sipp for the SIP engine tests.
#include "SippPeer.h"

#include "UdpPortProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <csignal>

int FreeUdpPort(int nSpan)
{
    return FindFreeUdpPort(QStringLiteral("127.0.0.1"), nSpan);
}

// bDone is checked before every wait, so a condition that is already true returns at once; false
// comes only after more than nTimeoutMs with bDone still false, and each round runs queued events
// for up to 20 ms, then sleeps 5 ms.
bool WaitUntil(const std::function<bool()> &bDone, int nTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!bDone()) {
        if (timer.elapsed() > nTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

SippPeer::SippPeer(const QString &sScenario)
    : sScenarioPath(QStringLiteral(NUO_SIP_SCENARIOS "/") + sScenario)
{
    nPort = FreeUdpPort();
    // The media port is asked for with a span of 4; Start picks both ports again, on sLocalIp,
    // only when a launch fails.
    nMediaPort = FreeUdpPort(4);
    // Merged channels put sipp's stderr into the same buffer that Report reads.
    process.setProcessChannelMode(QProcess::MergedChannels);
}

SippPeer::~SippPeer()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void SippPeer::SetKey(const QString &sName, const QString &sValue)
{
    // Each call appends one "-key name value" triple; Launch passes them after the fixed options,
    // so a name set twice is passed twice.
    vKeys << QStringLiteral("-key") << sName << sValue;
}

void SippPeer::SetTemplate(const QString &sName, const QString &sValue)
{
    vTemplates << qMakePair(sName, sValue);
}

void SippPeer::SetStep(const QString &sName, const QString &sStep)
{
    // A step file that can't be opened fills the slot with a placeholder comment instead of
    // failing here.
    QFile file(QStringLiteral(NUO_SIP_SCENARIOS "/steps/") + sStep);
    SetTemplate(sName, file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                      : QStringLiteral("<!-- missing step -->"));
}

bool SippPeer::Start(const QStringList &vArgs)
{
    // Templates apply in the order they were set, so {{x}} inside an earlier step's text is
    // replaced by a later SetTemplate("x", ...). The result is written to scenario.xml in the
    // temporary directory and sScenarioPath points at that copy; clearing vTemplates makes a
    // second Start reuse the copy as it is.
    if (!vTemplates.isEmpty()) {
        QFile source(sScenarioPath);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        QString sText = QString::fromUtf8(source.readAll());
        for (const auto &t : vTemplates)
            sText.replace(QStringLiteral("{{") + t.first + QStringLiteral("}}"), t.second);
        sScenarioPath = dir.filePath(QStringLiteral("scenario.xml"));
        QFile copy(sScenarioPath);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(sText.toUtf8()) < 0)
            return false;
        vTemplates.clear();
    }
    // A port picked at random may be taken by the time sipp binds it: try
    // again on fresh ports when sipp gives up at once.
    for (int nTry = 0; nTry < 3; ++nTry) {
        // The first try uses the constructor's ports; each of the two retries picks both ports
        // again.
        if (nTry > 0) {
            nPort = FindFreeUdpPort(sLocalIp);
            nMediaPort = FindFreeUdpPort(sLocalIp, 4);
        }
        if (Launch(vArgs))
            return true;
    }
    return false;
}

bool SippPeer::Launch(const QStringList &vArgs)
{
    QStringList v = vArgs;
    v << QStringLiteral("-sf") << sScenarioPath << QStringLiteral("-i")
      << sLocalIp << QStringLiteral("-p") << QString::number(nPort)
      << QStringLiteral("-mp") << QString::number(nMediaPort) << QStringLiteral("-m")
      << QStringLiteral("1") << QStringLiteral("-nostdin") << QStringLiteral("-timeout")
      << QStringLiteral("30s") << QStringLiteral("-timeout_error") << QStringLiteral("-trace_msg")
      << QStringLiteral("-message_file") << dir.filePath(QStringLiteral("messages.log"))
      << QStringLiteral("-trace_err") << QStringLiteral("-error_file")
      << dir.filePath(QStringLiteral("errors.log"));
    if (bRtpEcho)
        v << QStringLiteral("-rtp_echo");
    v << vKeys << vExtra;
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral("sipp"), v);
    // sipp counts as ready once nPort can no longer be bound on sLocalIp, or as soon as it exits;
    // an exit within those 5 s returns false, which makes Start retry on fresh ports.
    if (!process.waitForStarted(5000))
        return false;
    // Ready once its SIP port is taken.
    return WaitUntil([this] {
        return !CanBindUdp(sLocalIp, nPort) ||
               process.state() == QProcess::NotRunning;
    }, 5000) && process.state() != QProcess::NotRunning;
}

bool SippPeer::StartServer()
{
    return Start({});
}

bool SippPeer::StartClient(const QString &sTarget, const QString &sService)
{
    return Start({sTarget, QStringLiteral("-s"), sService});
}

bool SippPeer::IsRunning() const
{
    return process.state() != QProcess::NotRunning;
}

bool SippPeer::Finish(int nTimeoutMs)
{
    // A timeout returns false and leaves sipp running for the destructor to kill.
    if (!WaitUntil([this] { return process.state() == QProcess::NotRunning; }, nTimeoutMs))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void SippPeer::Freeze(bool bFrozen)
{
    if (process.state() != QProcess::NotRunning)
        ::kill(pid_t(process.processId()), bFrozen ? SIGSTOP : SIGCONT);
}

QString SippPeer::Messages() const
{
    QFile file(dir.filePath(QStringLiteral("messages.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString SippPeer::Report() const
{
    // Only tails are kept: the last 3000 bytes of the merged output and of errors.log, and the
    // last 6000 characters of the message log.
    QString s = QStringLiteral("sipp exit %1\n").arg(process.exitCode());
    s += QString::fromUtf8(const_cast<ChildProcess &>(process).readAll().right(3000));
    QFile errors(dir.filePath(QStringLiteral("errors.log")));
    if (errors.open(QIODevice::ReadOnly))
        s += QStringLiteral("\n--- errors ---\n") + QString::fromUtf8(errors.readAll().right(3000));
    s += QStringLiteral("\n--- messages ---\n") + Messages().right(6000);
    return s;
}
