// nuo-ctimanager as a separate process on a loopback port it chooses, as
// people run it (the test target defines NUO_CTIMANAGER as its path).
#pragma once

#include <QProcess>
#include <QStringList>

#include "CtiClientFixture.h"

// Starts nuo-ctimanager with the arguments and reads its port.
class CtiManagerProcess
{
public:
    bool start(const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(NUO_CTIMANAGER));
        m_process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} +
                               arguments);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        if (!WaitFor([this] {
                return m_process.canReadLine() || m_process.state() == QProcess::NotRunning;
            }))
            return false;
        const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
        if (!line.startsWith(QStringLiteral("listening on 127.0.0.1:")))
            return false;
        m_port = line.section(QLatin1Char(':'), -1).toInt();
        return m_port > 0;
    }
    ~CtiManagerProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }
    // What it logged so far.
    QString log()
    {
        m_log += QString::fromLatin1(m_process.readAllStandardError());
        return m_log;
    }

private:
    QProcess m_process;
    int m_port = 0;
    QString m_log;
};
