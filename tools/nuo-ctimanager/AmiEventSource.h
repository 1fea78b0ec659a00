// An event source for a live Asterisk: logs in to AMI, keeps the PBX state
// (parked calls, queue callers, extension states) from the list actions
// and the events, translates the events into classic blocks, and gives a
// console that just connected the current state of what it asked for. It
// logs in again whenever the connection drops (Asterisk restarting) and then
// sends the consoles the difference between what they had and the truth.
#pragma once

#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include "AmiTranslate.h"
#include "CtiEventSource.h"

struct TAmiOptions {
    QString sHost = QStringLiteral("127.0.0.1");
    quint16 nPort = 5038;
    QString sUser;
    QString sSecret;
    int nRetryMs = 1000;       // after a lost connection
    int nLoginRetryMs = 5000;  // after a refused login
};

class AmiEventSource : public CtiEventSource
{
    Q_OBJECT
public:
    AmiEventSource(TAmiOptions options, QTextStream *log, QObject *parent = nullptr);

    // Connects now, so that the state is known before the first console.
    void connectToAmi();
    bool start(QString *error) override;
    void setPaused(bool) override {}
    QByteArray initialBlocks(const TCtiConsoleRequest &request) override;
    bool filtersPerConsole() const override { return true; }
    QByteArray blocksFor(const TCtiConsoleRequest &request, const QByteArray &blocks) override;

    bool isSynchronised() const { return m_synchronised; }
    const TAmiPbxState &state() const { return m_state; }

signals:
    void synchronised();

private:
    void onConnected();
    void onReadyRead();
    void onLost();
    void handle(const TAmiMessage &message);
    void send(const QByteArray &action);
    void logLine(const QString &text);

    TAmiOptions m_options;
    QTextStream *m_log;
    QTcpSocket m_socket;
    QTimer m_retry;
    QByteArray m_input;
    bool m_loggedIn = false;
    bool m_synchronised = false;
    TAmiPbxState m_state;
    TAmiPbxState m_rebuilt;      // being filled by the list actions
    QSet<QByteArray> m_pending;  // list actions not complete yet
    int m_sync = 0;              // numbers the list actions of each login
};
