// The client side of the CTI manager handshake as a pure step function: the
// text received since the last step must contain the awaited prompt, e.g.
// "Token:  ?" (two blanks before the question mark), wherever TCP cut it.
#pragma once

#include <QString>
#include <string_view>

#include "Records.h"

constexpr char CTI_APP_ID[] = "SocketClientTest";
constexpr char CTI_APP_TOKEN[] = "rQ4vLm#";
constexpr char CTI_GREETING[] = "Hi, lets connect...";
constexpr char CTI_READY[] = "Server is ready and up!";
constexpr int CTI_GREETING_DELAY_MS = 3000;
// A handshake not finished this long after the connection was requested is
// dropped and retried by the reconnection duty (a server that accepts and
// says nothing would otherwise hold the console "connecting" for ever).
constexpr int CTI_HANDSHAKE_TIMEOUT_MS = 15000;
// Text kept between reads while a prompt is awaited: far more than any
// prompt, so a prompt cut anywhere is still found, and never more.
constexpr int CTI_HANDSHAKE_BUFFER_BYTES = 1024;

// What the client sends in the handshake besides the fixed texts.
struct TCtiHandshakeRequest {
    QString sVersion;         // expected server version ("1.0")
    QString sQueues;          // as configured, e.g. "10001,10002"
    QString sPeers;           // as configured
    QString sParkinglotList;  // BuildFeatureParkList
};

struct TCtiHandshakeStep {
    bool bMatched = false;
    TMainSocketClientStateMachine_OPT tNewState = MAIN_SOCKET_CLIENT_STATE_MACHINE_NONE;
    QString sLogText;  // the transition's log line
    QString sAnswer;   // the line to send, CR LF included
};

// The step for a chunk received in one of the states STARTING to
// AUTHENTICATING_STEP5; bMatched False (nothing to do) when the chunk lacks
// the awaited prompt or the state is not a handshake state.
TCtiHandshakeStep CtiHandshakeStep(TMainSocketClientStateMachine_OPT tState, std::string_view chunk,
                                   const TCtiHandshakeRequest &request);

// Adds a received chunk to the text kept since the last step (buffer) and
// returns the step it completes. A completed step empties the buffer (text
// after the prompt is not examined, as the server waits for the answer);
// otherwise only the last CTI_HANDSHAKE_BUFFER_BYTES bytes are kept.
TCtiHandshakeStep CtiHandshakeFeed(QByteArray &buffer, TMainSocketClientStateMachine_OPT tState,
                                   std::string_view chunk, const TCtiHandshakeRequest &request);

// The configured parking spaces among nParkinglotEXT + 1 .. + 10, ascending,
// joined by "," ("701,702" ...; empty when none is configured).
QString BuildFeatureParkList(const TClientSocketInfo &tables, int nParkinglotEXT);

// The request from the settings and the tables (version from the catalogue).
TCtiHandshakeRequest CtiHandshakeRequestFromConfig();
