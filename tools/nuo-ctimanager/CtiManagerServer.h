// The server side of the CTI manager protocol for tests, demos and load:
// accepts any number of consoles, runs the handshake with each, logs what
// each asked for, and streams the source's event blocks to every console
// that finished its handshake. The consoles are served by a thread per core
// (CtiServeWorker, the first one accepting and dealing consoles out in turn);
// the source and the log stay on this object's thread.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTextStream>
#include <atomic>
#include <memory>
#include <vector>

#include "CtiEventSource.h"
#include "CtiServeWorker.h"

class CtiManagerServer : public QObject
{
    Q_OBJECT
public:
    // log receives one line per connection event (not owned). nThreads 0:
    // one serving thread per core.
    CtiManagerServer(TCtiServerOptions options, CtiEventSource *source, QTextStream *log,
                     QObject *parent = nullptr, int nThreads = 0);
    ~CtiManagerServer() override;

    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return m_port; }
    int runningConsoles() const { return m_shared.running.load(); }

signals:
    void sourceFailed(const QString &reason);

private:
    void broadcast(const QByteArray &blocks, int count);
    void startConsole(int worker, int id, const TCtiConsoleRequest &request);
    int groupOf(const TCtiConsoleRequest &request);
    void updateFlow();
    void logLine(const QString &text);

    TCtiServeShared m_shared;
    CtiEventSource *m_source;
    QTextStream *m_log;
    int m_threads;
    int m_listen = -1;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<CtiServeWorker>> m_workers;
    // Consoles asking for the same things share one copy of their blocks.
    QHash<QString, int> m_groupOfRequest;
    std::vector<TCtiConsoleRequest> m_groupRequest;
    std::vector<int> m_groupConsoles;  // consoles activated in each group
    std::atomic<bool> m_flowCheckPosted{false};
    bool m_sourceStarted = false;
    bool m_paused = false;
};
