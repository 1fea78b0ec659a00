// The server side of the CTI manager protocol for tests, demos and load:
// accepts any number of consoles, runs the handshake with each, logs what
// each asked for, and streams the source's event blocks to every console
// that finished its handshake.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTextStream>
#include <map>
#include <memory>

#include "CtiEventSource.h"

class QTcpSocket;

struct TCtiServerOptions {
    QString sVersion = QStringLiteral("1.0");  // announced in the welcome
    bool bWelcomeAfterGreeting = false;        // wait for "Hi, lets connect..." first
};

class CtiManagerServer : public QObject
{
    Q_OBJECT
public:
    // log receives one line per connection event (not owned).
    CtiManagerServer(TCtiServerOptions options, CtiEventSource *source, QTextStream *log,
                     QObject *parent = nullptr);
    ~CtiManagerServer() override;

    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }
    int runningConsoles() const;

signals:
    void sourceFailed(const QString &reason);

private:
    struct Console;
    void accept();
    void readFrom(Console &console);
    void handleLine(Console &console, const QByteArray &line);
    void send(Console &console, const QByteArray &text);
    void broadcast(const QByteArray &blocks, int count);
    void updateFlow();
    void drop(int id, const QString &why);
    void logLine(const QString &text);

    TCtiServerOptions m_options;
    CtiEventSource *m_source;
    QTextStream *m_log;
    QTcpServer m_server;
    std::map<int, std::unique_ptr<Console>> m_consoles;
    int m_nextId = 1;
    bool m_sourceStarted = false;
    bool m_paused = false;
};
