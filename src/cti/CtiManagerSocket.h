// The CTI manager connection's platform pieces: the TCP client socket
// socManagerClient with its event handlers and the one-shot greeting timer
// tmrStartSocket. Events arrive on the thread that owns the object (the UI
// thread); the handlers hand them to TValidateCTIManager.
#pragma once

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

class CtiManagerSocket : public QObject
{
    Q_OBJECT
public:
    explicit CtiManagerSocket(QObject *parent = nullptr);

    void setHost(const QString &host) { m_host = host; }
    void setPort(int port) { m_port = port; }
    QString host() const { return m_host; }
    int port() const { return m_port; }
    // True starts an asynchronous connect to host:port; False closes (a
    // connected socket reports Disconnect at once, inside this call).
    void setActive(bool active);
    bool isConnected() const;
    // Sends the text as Windows-1252 bytes; False when not connected.
    bool sendText(const QString &text);

    QTimer &greetingTimer() { return tmrStartSocket; }
    // Single shot, CTI_HANDSHAKE_TIMEOUT_MS unless changed: the handshake time limit.
    QTimer &handshakeTimer() { return tmrHandshake; }
    QTcpSocket &socket() { return socManagerClient; }

public slots:
    void socManagerClientConnecting();
    void socManagerClientConnect();
    void socManagerClientRead();
    void socManagerClientDisconnect();
    void socManagerClientError(QAbstractSocket::SocketError error);
    void tmrStartSocketTimer();

private:
    QTcpSocket socManagerClient;
    QTimer tmrStartSocket;
    QTimer tmrHandshake;
    QString m_host;
    int m_port = 0;
};
