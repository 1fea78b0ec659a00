// A real console process in temporary folders, for tests that start the
// nuoconsole program: a program folder with the shipped Lib/, a per-user
// folder and a runtime folder, settings written with nuoconsole-config.
#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// The text of a file read as Latin-1 (log lines are Windows-1252 bytes).
QString ReadLatin1(const QString &path);

// The nuoconsole-config lines that give the console the test account 2001
// (password pw2001, G.711 u-law) behind a proxy on this machine.
QList<QStringList> ConsoleAccountSettings(int proxyPort, int consolePort);

// A console of its own for a test: fresh settings, queue 10001, extension
// 20001, every log line, and a CTI manager nobody runs (port 9, so the
// console keeps retrying quietly).
QList<QStringList> ConsoleAloneSettings();

class ConsoleSandbox
{
public:
    // binDir: the folder holding nuoconsole, nuoconsole-config and Lib/.
    explicit ConsoleSandbox(const QString &binDir);

    bool IsValid() const { return bValid; }
    QString AppDir() const { return sRoot + QStringLiteral("/app"); }
    QString UserDir() const { return sRoot + QStringLiteral("/user"); }
    QString RuntimeDir() const { return sRoot + QStringLiteral("/run"); }

    // Offscreen, message echo and non-interactive, in the three folders.
    QProcessEnvironment env;

    // Runs nuoconsole-config with the arguments; False (with the tool's
    // output in *output) when it fails.
    bool Configure(const QStringList &args, QString *output = nullptr) const;
    // Runs each in turn; on the first failure, its arguments and output in *failed.
    bool ConfigureAll(const QList<QStringList> &list, QString *failed = nullptr) const;

    // Starts nuoconsole with the arguments in the sandbox's environment.
    void Start(QProcess &process, const QStringList &args = QStringList()) const;
    // Today's VALIDATE log of the console (empty while none).
    QString ValidateLog() const;

private:
    QTemporaryDir dir;
    QString sRoot;
    QString sBin;
    bool bValid = false;
};
