// Temporary folders and settings for a real console process.
#include "ConsoleSandbox.h"

#include <QDate>
#include <QDir>
#include <QFile>

// Gives an empty string both for a missing file and an empty one, which ValidateLog's callers
// treat alike.
QString ReadLatin1(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// sRoot can read dir.path() here because dir is declared before sRoot and so is constructed first.
ConsoleSandbox::ConsoleSandbox(const QString &binDir) : sRoot(dir.path()), sBin(binDir)
{
    // Each step in the chain runs only while the previous ones succeeded.
    bValid = dir.isValid() && QDir().mkpath(AppDir() + "/Lib") && QDir().mkpath(RuntimeDir());
    // A runtime folder others may read makes Qt warn on stderr.
    bValid = bValid && QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ExeOwner);
    // Copies only the plain files of Lib/, not subfolders. QFile::copy fails when the target
    // exists, and any failed copy leaves the sandbox invalid.
    for (const QString &name : QDir(sBin + "/Lib").entryList(QDir::Files))
        bValid = bValid && QFile::copy(sBin + "/Lib/" + name, AppDir() + "/Lib/" + name);
    // Starts from the test's own environment so PATH and similar settings carry over, then adds
    // the sandbox folders and modes.
    env = QProcessEnvironment::systemEnvironment();
    env.insert("NUOCONSOLE_APP_DIR", AppDir());
    env.insert("NUOCONSOLE_USER_DIR", UserDir());
    env.insert("XDG_RUNTIME_DIR", RuntimeDir());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NUOCONSOLE_MESSAGE_ECHO", "1");
    env.insert("NUOCONSOLE_NONINTERACTIVE", "1");
}

bool ConsoleSandbox::Configure(const QStringList &args, QString *output) const
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    // Merged so *output holds stdout and stderr together for failure messages.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(sBin + "/nuoconsole-config", args);
    // Success needs all three: finished within 20 s, no crash, and exit code 0.
    const bool ok = tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit &&
                    tool.exitCode() == 0;
    // Read even on failure, which is when the text matters most.
    if (output)
        *output = QString::fromUtf8(tool.readAll());
    return ok;
}

QList<QStringList> ConsoleAccountSettings(int proxyPort, int consolePort)
{
    return {
        {"set", "main", "SIP", "SIPName", "2001"},
        {"set", "main", "SIP", "SIPAuthLogin", "2001"},
        {"set", "main", "SIP", "SIPAuthPassword", "pw2001"},
        {"set", "main", "SIP", "SIPDomain", "127.0.0.1"},
        {"set", "main", "SIP", "SIPProxy", "127.0.0.1:" + QString::number(proxyPort)},
        {"set", "main", "NETWORK", "SIPPort", QString::number(consolePort)},
        {"set", "main", "CODECS", "CODEC_1", "G711 U-LAW"},
    };
}

QList<QStringList> ConsoleAloneSettings()
{
    return {
        {"init"},
        {"set", "cti", "CTIMANAGER", "SERVERIP", "127.0.0.1"},
        {"set", "cti", "CTIMANAGER", "SERVERPORT", "9"},
        {"set", "queues", "QUEUE", "QUEUESLIST", "10001"},
        {"set", "peers", "PEER", "PEERSLIST", "20001"},
        {"set", "main", "LOG", "VERBOSE", "3"},
    };
}

// Stops at the first failing line; the lines after it are never run.
bool ConsoleSandbox::ConfigureAll(const QList<QStringList> &list, QString *failed) const
{
    for (const QStringList &args : list) {
        QString output;
        if (!Configure(args, &output)) {
            if (failed)
                *failed = args.join(' ') + ": " + output;
            return false;
        }
    }
    return true;
}

void ConsoleSandbox::Start(QProcess &process, const QStringList &args) const
{
    process.setProcessEnvironment(env);
    process.start(sBin + "/nuoconsole", args);
}

QString ConsoleSandbox::ValidateLog() const
{
    // The name follows today's date, so a run crossing midnight reads the new day's file and sees
    // it empty.
    return ReadLatin1(AppDir() + "/Log/VALIDATE_" +
                      QDate::currentDate().toString("yyyy-MM-dd") + ".log");
}
