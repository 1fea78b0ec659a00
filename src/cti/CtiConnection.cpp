// The CTI manager connection: start, handshake, running stream and stop.
#include "CtiConnection.h"

#include <stdexcept>

#include "AppMessage.h"
#include "Catalogue.h"
#include "CtiEventStream.h"
#include "CtiHandshake.h"
#include "CtiLog.h"
#include "CtiManagerSocket.h"
#include "CtiPanelLogView.h"
#include "CtiText.h"
#include "Log.h"
#include "Records.h"

namespace CtiClient
{

namespace
{

// These are set by the window through AttachSocketClient and AttachPanelView and are never owned
// or deleted here. They stay null until attached, and each use checks for that.
CtiManagerSocket *g_socket = nullptr;
CtiPanelView *g_view = nullptr;

// This is the prefix of the log sources in this file; the operation name is appended to give, for
// example, "TValidateCTIManager.StartSocketClient".
const QString kSource = QStringLiteral("TValidateCTIManager.");

void LogVerbose(const char *operation, const QString &text)
{
    WriteLog(kSource + QLatin1String(operation), LOG_VALIDATE, text, LOG_VERBOSE);
}

// "host:port)" of the socket, as the stop and close lines show it.
QString SocketAddress()
{
    // Without a socket the text is an empty host and port 0, so the log line still closes its
    // parenthesis.
    if (!g_socket)
        return QStringLiteral(":0)");
    return g_socket->host() + QLatin1Char(':') + QString::number(g_socket->port()) +
           QLatin1Char(')');
}

}  // namespace

void AttachSocketClient(CtiManagerSocket *socket)
{
    g_socket = socket;
}

void AttachPanelView(CtiPanelView *view)
{
    g_view = view;
}

CtiManagerSocket *SocketClient()
{
    return g_socket;
}

CtiPanelView &PanelView()
{
    static CtiPanelLogView standIn;
    return g_view ? *g_view : standIn;
}

void RefreshCTIStatus()
{
    PanelView().UpdateCTIStatusBar(GetCTIStatus(MyAppControl.MyCTIManagerInfo));
}

bool StartSocketClient(const QString &sServerIP, int nServerPort)
{
    try {
        TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
        LogVerbose("StartSocketClient", CatalogueText(Cat::CTI_START_CONNECT) + sServerIP +
                                            QLatin1Char(':') + QString::number(nServerPort) +
                                            QLatin1Char(')'));
        // STARTING sends the next received chunk to the handshake. The emptied tail makes the
        // first step search only text from this connection.
        info.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING;
        info.sSaveLastPartOfMessage.clear();
        info.bSaveLastPartOverflow = false;
        // The throw lands in the catch below, which logs the error and returns false.
        if (!g_socket)
            throw std::runtime_error("no socket client attached");
        g_socket->greetingTimer().stop();
        g_socket->greetingTimer().setInterval(CTI_GREETING_DELAY_MS);
        // The socket is switched off while host and port change and switched on only after both
        // are set.
        g_socket->setActive(false);
        g_socket->setHost(sServerIP);
        g_socket->setPort(nServerPort);
        g_socket->setActive(true);
        // The handshake timer runs until SocketClientRead reaches RUNNING or StopSocketClient
        // stops it. HandshakeTimedOut drops a connection that is still in a handshake state.
        g_socket->handshakeTimer().start();
        RefreshCTIStatus();
        return true;
    } catch (...) {
        LogOperationError(kSource + QStringLiteral("StartSocketClient"), LOG_VALIDATE,
                          CtiCurrentErrorText(), QStringLiteral("StartSocketClient"));
        return false;
    }
}

bool StopSocketClient(bool bFinalStop)
{
    try {
        TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
        LogVerbose("StopSocketClient", CatalogueText(Cat::CTI_START_DISCONNECT) + SocketAddress());
        // CLOSING routes the empty read below to the closing branch of SocketClientRead. That
        // branch sets NONE, zeroes both counters and deactivates the socket.
        info.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_CLOSING;
        if (g_socket) {
            g_socket->greetingTimer().stop();
            g_socket->handshakeTimer().stop();
        }
        // Closing a connected socket reports Disconnect inside this call, whose
        // handler runs a nested stop; both end in the same state.
        SocketClientRead(QByteArray());
        // A final stop returns without touching bReconnecting.
        if (bFinalStop)
            return true;
        // The line is logged once per reconnection cycle; a repeated stop while bReconnecting is
        // already set stays silent.
        if (!info.bReconnecting)
            LogVerbose("StopSocketClient", QStringLiteral("CTIManager Auto Reconnect Process..."));
        // While this is set, MainTimerReconnectDuty counts its ticks and starts the connection
        // again once the configured delay has passed.
        info.bReconnecting = true;
        return true;
    } catch (...) {
        LogOperationError(kSource + QStringLiteral("StopSocketClient"), LOG_VALIDATE,
                          CtiCurrentErrorText(), QStringLiteral("StopSocketClient"));
        return false;
    }
}

bool SocketClientRead(const QByteArray &sData)
{
    try {
        TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
        // Each chunk is routed by the current state. NONE ignores it, but the status is still
        // refreshed below.
        switch (info.tMainSocketClientStateMachine) {
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE:
                break;
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING:
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP1:
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP2:
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP3:
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP4:
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP5: {
                // Until the running state the stream tail holds the text
                // received since the last step, so a prompt cut over two reads
                // is still found.
                const TCtiHandshakeStep step = CtiHandshakeFeed(
                    info.sSaveLastPartOfMessage, info.tMainSocketClientStateMachine, CtiView(sData),
                    CtiHandshakeRequestFromConfig());
                // An unmatched chunk leaves the state unchanged, sends nothing and waits for the
                // next chunk.
                if (step.bMatched) {
                    info.tMainSocketClientStateMachine = step.tNewState;
                    LogVerbose("SocketClientRead", step.sLogText);
                    if (g_socket) {
                        // The timer is stopped before the final answer goes out, so reaching
                        // RUNNING ends the handshake time limit.
                        if (step.tNewState == MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING)
                            g_socket->handshakeTimer().stop();
                        g_socket->sendText(step.sAnswer);
                    }
                }
                break;
            }
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING:
                ProcessEventStream(info, CtiView(sData), PanelView());
                break;
            case MAIN_SOCKET_CLIENT_STATE_MACHINE_CLOSING:
                // This branch is reached by the empty read from StopSocketClient, or by any chunk
                // arriving while CLOSING. Both end the connection the same way.
                LogVerbose("SocketClientRead",
                           CatalogueText(Cat::CTI_CLOSED_BY_SERVER) + SocketAddress());
                info.tMainSocketClientStateMachine = MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE;
                info.nTotalSocketReadEvents = 0;
                info.nTotalProcessedEvents = 0;
                if (g_socket)
                    g_socket->setActive(false);
                break;
        }
        // This runs after every branch, NONE included, so the status bar follows each state
        // change.
        RefreshCTIStatus();
        return true;
    } catch (...) {
        LogOperationError(kSource + QStringLiteral("SocketClientRead"), LOG_VALIDATE,
                          CtiCurrentErrorText(), QStringLiteral("SocketClientRead"));
        return false;
    }
}

bool HandshakeTimedOut()
{
    const TMainSocketClientStateMachine_OPT state =
        MyAppControl.MyCTIManagerInfo.tMainSocketClientStateMachine;
    // Every state numbered from STARTING to STEP5 counts as handshake. NONE, RUNNING and CLOSING
    // fall outside and return false without logging.
    if (state < MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING ||
        state > MAIN_SOCKET_CLIENT_STATE_MACHINE_AUTHENTICATING_STEP5)
        return false;
    // The interval is in milliseconds and is shown here in whole seconds; it is 0 when no socket
    // is attached.
    const int seconds = g_socket ? g_socket->handshakeTimer().interval() / 1000 : 0;
    WriteLog(kSource + QStringLiteral("HandshakeTimedOut"), LOG_VALIDATE,
             QStringLiteral("The CTI manager did not complete the handshake within %1 seconds "
                            "(state %2); the connection is dropped and tried again.")
                 .arg(seconds)
                 .arg(int(state)),
             LOG_WARNING);
    // Stopping with bFinalStop false sets bReconnecting, so the main timer makes another attempt
    // later.
    return StopSocketClient(false);
}

bool MainTimerReconnectDuty(int &nReconnectCount)
{
    const QString source = QStringLiteral("TfrmPrincipal.tmrMainTimer");
    try {
        TCTIManagerInfo &info = MyAppControl.MyCTIManagerInfo;
        // Because the counter is reset here, each armed reconnection starts counting again from
        // zero.
        if (!info.bReconnecting) {
            nReconnectCount = 0;  // a duty switched off keeps its counter at 0
            return false;
        }
        const TConfigCTIManagerInfo &config = MyConfigInfo.MyConfigCTIManagerInfo;
        ++nReconnectCount;
        // Ticks are 5 seconds apart, so the limit is seconds / 5. With nServerReconnectTmr 30 the
        // limit is 6, and the seventh tick, 35 seconds on, makes the attempt.
        if (!(nReconnectCount > config.nServerReconnectTmr * 1000.0 / 5000.0))
            return false;
        WriteLog(source, LOG_APP,
                 QStringLiteral("Timer of Auto Reconnect: %1 seconds...")
                     .arg(config.nServerReconnectTmr),
                 LOG_VERBOSE);
        nReconnectCount = 0;
        // The flag is cleared before the start, so a successful start leaves reconnection off.
        // Only a failure re-arms it, through StopSocketClient(false).
        info.bReconnecting = false;
        WriteLog(source, LOG_APP,
                 CatalogueText(Cat::AUTO_RECONNECT_TIMEOUT) +
                     QString::number(config.nServerReconnectTmr),
                 LOG_VERBOSE);
        if (!StartSocketClient(config.sServerIP, config.nServerPort)) {
            WriteLog(source, LOG_VALIDATE, CatalogueText(Cat::MSG_0026), LOG_ERROR);
            ShowAppMessage(MSGKIND_ERROR, CatalogueText(Cat::MSG_0026));
            StopSocketClient(false);
        }
        return true;
    } catch (...) {
        // Unlike the other catches in this file, this one logs under the timer's source in the
        // application log.
        WriteLog(source, LOG_APP, CtiCurrentErrorText(), LOG_ERROR);
        return false;
    }
}

}  // namespace CtiClient
