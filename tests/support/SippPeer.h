// A sipp process playing one scenario of tests/sip/scenarios against the
// engine, on loopback ports chosen at run time.
#pragma once

#include "ChildProcess.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// A UDP port (and the next nSpan - 1 ports) free on 127.0.0.1 right now.
int FreeUdpPort(int nSpan = 1);

// Runs the event loop until bDone() is true or nTimeoutMs passed; the result of bDone().
bool WaitUntil(const std::function<bool()> &bDone, int nTimeoutMs = 10000);

class SippPeer {
public:
    explicit SippPeer(const QString &sScenario);
    ~SippPeer();

    int nPort = 0;       // sipp's SIP port
    int nMediaPort = 0;  // sipp's RTP port (echo when bRtpEcho)
    bool bRtpEcho = true;
    // The loopback address sipp binds and sends from (set before starting).
    QString sLocalIp = QStringLiteral("127.0.0.1");

    // A [name] substitution of the scenario (sipp -key).
    void SetKey(const QString &sName, const QString &sValue);
    void AddArgs(const QStringList &vArgs) { vExtra << vArgs; }
    // Replaces {{name}} in the scenario text (where sipp allows no [key], e.g.
    // a response's status code) in a private copy of the scenario.
    void SetTemplate(const QString &sName, const QString &sValue);
    // Fills {{name}} with the text of scenarios/steps/<sStep> (and later
    // templates apply inside it).
    void SetStep(const QString &sName, const QString &sStep);

    // As a server: starts and waits until its port is bound.
    bool StartServer();
    // As a client calling sTarget ("127.0.0.1:5062"); sService is the called user.
    bool StartClient(const QString &sTarget, const QString &sService = QStringLiteral("2001"));

    // Waits for sipp to end; True when it ended and every call succeeded.
    bool Finish(int nTimeoutMs = 20000);
    bool IsRunning() const;
    // A peer that dies without a word: stopped (SIGSTOP), it answers nothing
    // until thawed (SIGCONT), then reads what waited.
    void Freeze(bool bFrozen);
    // sipp's output and the SIP messages it exchanged, for failure reports.
    QString Report() const;
    // The messages sipp exchanged so far.
    QString Messages() const;
    QString ScenarioPath() const { return sScenarioPath; }

private:
    QString sScenarioPath;
    QTemporaryDir dir;
    ChildProcess process;  // ends with the test process
    QStringList vExtra;
    QStringList vKeys;
    QList<QPair<QString, QString>> vTemplates;

    bool Start(const QStringList &vArgs);
    bool Launch(const QStringList &vArgs);
};
