// The CTI manager connection's platform pieces: the TCP client socket
// socManagerClient with its event handlers and the one-shot greeting timer
// tmrStartSocket. Events arrive on the thread that owns the object (the UI
// thread); the handlers hand them to TValidateCTIManager.
#pragma once

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

// The stream is read in slices of at most this many bytes, one slice per
// event-loop turn, so that SIP, timers and input are served between slices
// whatever arrives; the socket buffers at most kCtiReadBuffer bytes, the rest
// waits in the system (and the server) until the console catches up.
constexpr qint64 kCtiReadSlice = 64 * 1024;
constexpr qint64 kCtiReadBuffer = 1024 * 1024;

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
    // Bytes read per slice; 0 reads everything buffered at once (as a
    // benchmark's reference only).
    void setReadSlice(qint64 bytes) { m_readSlice = bytes; }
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
    // Zero-interval: the next slice once the loop has served everything else.
    QTimer m_nextSlice;
    qint64 m_readSlice = kCtiReadSlice;
    QString m_host;
    int m_port = 0;
};
