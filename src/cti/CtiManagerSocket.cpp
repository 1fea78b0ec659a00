// The CTI manager connection's socket and greeting timer and their handlers.
#include "CtiManagerSocket.h"

#include "Catalogue.h"
#include "CtiConnection.h"
#include "CtiHandshake.h"
#include "CtiLog.h"
#include "Log.h"
#include "Records.h"
#include "Windows1252.h"

namespace {

// Nothing may leave a Qt slot: a failure of a socket handler is logged and
// the connection's own timers and reconnection go on.
void LogHandlerFailure(const char *handler)
{
    LogOperationError(QStringLiteral("TfrmPrincipal.") + QLatin1String(handler), LOG_APP,
                      QStringLiteral("Unknown error"), QLatin1String(handler));
}

}  // namespace

CtiManagerSocket::CtiManagerSocket(QObject *parent) : QObject(parent)
{
    tmrStartSocket.setSingleShot(false);
    tmrStartSocket.setInterval(CTI_GREETING_DELAY_MS);
    connect(&tmrStartSocket, &QTimer::timeout, this, &CtiManagerSocket::tmrStartSocketTimer);
    tmrHandshake.setSingleShot(true);
    tmrHandshake.setInterval(CTI_HANDSHAKE_TIMEOUT_MS);
    connect(&tmrHandshake, &QTimer::timeout, this, [] { CtiClient::HandshakeTimedOut(); });
    connect(&socManagerClient, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState state) {
                if (state == QAbstractSocket::ConnectingState)
                    socManagerClientConnecting();
            });
    connect(&socManagerClient, &QAbstractSocket::connected, this,
            &CtiManagerSocket::socManagerClientConnect);
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &CtiManagerSocket::socManagerClientRead);
    socManagerClient.setReadBufferSize(kCtiReadBuffer);
    // While a slice is due, new data waits for it: one slice per turn.
    connect(&socManagerClient, &QIODevice::readyRead, this, [this] {
        if (!m_nextSlice.isActive())
            socManagerClientRead();
    });
    connect(&socManagerClient, &QAbstractSocket::disconnected, this,
            &CtiManagerSocket::socManagerClientDisconnect);
    connect(&socManagerClient, &QAbstractSocket::errorOccurred, this,
            &CtiManagerSocket::socManagerClientError);
}

void CtiManagerSocket::setActive(bool active)
{
    if (!active) {
        socManagerClient.abort();
        return;
    }
    socManagerClient.abort();
    socManagerClient.connectToHost(m_host, static_cast<quint16>(m_port));
}

bool CtiManagerSocket::isConnected() const
{
    return socManagerClient.state() == QAbstractSocket::ConnectedState;
}

bool CtiManagerSocket::sendText(const QString &text)
{
    if (!isConnected())
        return false;
    const QByteArray bytes = EncodeWindows1252(text);
    return socManagerClient.write(bytes) == bytes.size();
}

void CtiManagerSocket::socManagerClientConnecting()
{
    try {
        WriteLog(QStringLiteral("TfrmPrincipal.socManagerClientConnecting"), LOG_APP,
                 CatalogueText(Cat::CTI_CONNECTING) + m_host + QLatin1Char(')'), LOG_VERBOSE);
    } catch (...) {
        LogHandlerFailure("socManagerClientConnecting");
    }
}

void CtiManagerSocket::socManagerClientConnect()
{
    try {
        WriteLog(QStringLiteral("TfrmPrincipal.socManagerClientConnect"), LOG_APP,
                 CatalogueText(Cat::CTI_CONNECTED) + m_host + QLatin1Char(')'), LOG_VERBOSE);
        tmrStartSocket.start();
    } catch (...) {
        LogHandlerFailure("socManagerClientConnect");
    }
}

void CtiManagerSocket::tmrStartSocketTimer()
{
    try {
        // Fires once per connection, whatever the handshake state.
        tmrStartSocket.stop();
        sendText(QLatin1String(CTI_GREETING) + QStringLiteral("\r\n"));
    } catch (...) {
        LogHandlerFailure("tmrStartSocketTimer");
    }
}

void CtiManagerSocket::socManagerClientRead()
{
    try {
        m_nextSlice.stop();
        const QByteArray data =
            m_readSlice > 0 ? socManagerClient.read(m_readSlice) : socManagerClient.readAll();
        if (data.isEmpty())
            return;
        if (socManagerClient.bytesAvailable() > 0) {
            m_nextSlice.start();
        } else {
            // A full buffer emptied by whole slices never went back to the
            // socket, which stopped reading when the buffer filled: a read
            // past the end (it finds nothing) makes it read again.
            char none = 0;
            socManagerClient.read(&none, 1);
        }
        TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
        info.nTotalSocketReadEvents =
            static_cast<int>(static_cast<unsigned>(info.nTotalSocketReadEvents) + 1u);
        CtiClient::SocketClientRead(data);
    } catch (...) {
        LogOperationError(QStringLiteral("TfrmPrincipal.socManagerClientRead"), LOG_APP,
                          CtiCurrentErrorText(), QStringLiteral("socManagerClientRead"));
    }
}

void CtiManagerSocket::socManagerClientDisconnect()
{
    try {
        // What the server sent before closing is still applied.
        while (m_nextSlice.isActive() && socManagerClient.bytesAvailable() > 0)
            socManagerClientRead();
        m_nextSlice.stop();
        WriteLog(QStringLiteral("TfrmPrincipal.socManagerClientDisconnect"), LOG_APP,
                 CatalogueText(Cat::CTI_DISCONNECTED) + m_host + QLatin1Char(')'), LOG_VERBOSE);
        CtiClient::StopSocketClient(false);
    } catch (...) {
        LogHandlerFailure("socManagerClientDisconnect");
    }
}

void CtiManagerSocket::socManagerClientError(QAbstractSocket::SocketError error)
{
    // A peer that closes or resets a live connection is reported as
    // Disconnect (which follows at once), not as an error.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    try {
        WriteLog(QStringLiteral("TfrmPrincipal.socManagerClientError"), LOG_APP,
                 CatalogueText(Cat::MSG_7001) + m_host + QLatin1Char(')'), LOG_VERBOSE);
        CtiClient::StopSocketClient(false);
    } catch (...) {
        LogHandlerFailure("socManagerClientError");
    }
}
