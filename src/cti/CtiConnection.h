// The CTI manager connection: start, the handshake, the running stream and
// the stop, over the state in MyAppControl.MyCTIManagerInfo.
#pragma once

#include <QByteArray>
#include <QString>

class CtiManagerSocket;
class CtiPanelView;

namespace CtiClient
{

// The window's socket and panels (not owned). Without a view a logging
// stand-in is used; without a socket StartSocketClient fails.
void AttachSocketClient(CtiManagerSocket *socket);
void AttachPanelView(CtiPanelView *view);
CtiManagerSocket *SocketClient();
CtiPanelView &PanelView();

// Starts connecting to sServerIP:nServerPort (state STARTING, tail emptied,
// greeting timer off). False on an unexpected failure.
bool StartSocketClient(const QString &sServerIP, int nServerPort);

// Closes the connection: the state ends NONE with both counters 0. Unless
// bFinalStop, reconnection is armed (bReconnecting). False on failure.
bool StopSocketClient(bool bFinalStop);

// One received chunk (empty from StopSocketClient): a handshake step, the
// event stream when running, or the end of a stop when closing. Refreshes
// the CTI status. False on an unexpected failure.
bool SocketClientRead(const QByteArray &sData);

// The handshake time limit ran out: a connection still in the handshake is
// logged and stopped, which arms the reconnection. True when it stopped one.
bool HandshakeTimedOut();

// Sends the CTI status of the current state to the panel view.
void RefreshCTIStatus();

// The main timer's CTI reconnection duty, run on every 5-second tick with
// the duty's tick counter: while bReconnecting it counts and, on the first
// tick past nServerReconnectTmr seconds, starts the connection again (a
// failed start shows message 0026 and arms the next attempt). True when
// this tick made an attempt.
bool MainTimerReconnectDuty(int &nReconnectCount);

}  // namespace CtiClient
