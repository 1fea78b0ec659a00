// The CTI manager connection's socket and greeting timer and their handlers.
#include "CtiManagerSocket.h"

#include "Catalogue.h"
#include "CtiConnection.h"
#include "CtiHandshake.h"
#include "CtiLog.h"
#include "Log.h"
#include "Records.h"
#include "Windows1252.h"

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
    connect(&socManagerClient, &QIODevice::readyRead, this,
            &CtiManagerSocket::socManagerClientRead);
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
    }
}

void CtiManagerSocket::socManagerClientConnect()
{
    try {
        WriteLog(QStringLiteral("TfrmPrincipal.socManagerClientConnect"), LOG_APP,
                 CatalogueText(Cat::CTI_CONNECTED) + m_host + QLatin1Char(')'), LOG_VERBOSE);
        tmrStartSocket.start();
    } catch (...) {
    }
}

void CtiManagerSocket::tmrStartSocketTimer()
{
    try {
        // Fires once per connection, whatever the handshake state.
        tmrStartSocket.stop();
        sendText(QLatin1String(CTI_GREETING) + QStringLiteral("\r\n"));
    } catch (...) {
    }
}

void CtiManagerSocket::socManagerClientRead()
{
    try {
        const QByteArray data = socManagerClient.readAll();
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
        WriteLog(QStringLiteral("TfrmPrincipal.socManagerClientDisconnect"), LOG_APP,
                 CatalogueText(Cat::CTI_DISCONNECTED) + m_host + QLatin1Char(')'), LOG_VERBOSE);
        CtiClient::StopSocketClient(false);
    } catch (...) {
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
    }
}
