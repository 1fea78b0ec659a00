// One console's side of the handshake as the server sees it: the lines the
// console sends in, the prompt to send back and the lines to log out. No
// socket inside, so that any I/O engine can drive it.
//
//   console                          nuo-ctimanager
//      |------ TCP connect ------------->|
//      |<----- Welcome to CTIManager 1.0 |  (at once, or after the greeting)
//      |------ MyAppID: SocketClientTest>|
//      |<----- Token:  ?                 |
//      |------ MyAppToken: ... --------->|
//      |<----- QueueInfo:  ?             |
//      |------ GetQueueInfo: (...) ----->|
//      |<----- PeerInfo:  ?              |
//      |------ GetPeerInfo: (...) ------>|
//      |<----- FeatureParkInfo:  ?       |
//      |------ GetFeatureParkInfo: (...)>|
//      |<----- Server is ready and up!   |
//      |------ Server is ready and up! ->|
//      |<===== event blocks =============|
#pragma once

#include <QByteArray>
#include <QStringList>

#include "CtiEventSource.h"

struct TCtiServerOptions {
    QString sVersion = QStringLiteral("1.0");  // announced in the welcome
    bool bWelcomeAfterGreeting = false;        // wait for "Hi, lets connect..." first
};

// What one line (or the connection itself) asks the server to do.
struct TCtiHandshakeStep {
    QByteArray sReply;     // to send to the console, CR LF included
    QStringList logLines;  // each without the "console N " in front
    bool bRunning = false; // the console has just finished its handshake
};

class CtiHandshake
{
public:
    explicit CtiHandshake(const TCtiServerOptions &options) : m_options(options) {}

    // What to do once the console is connected (the welcome, unless it
    // waits for the greeting).
    TCtiHandshakeStep connected();
    // One line from the console, its CR LF removed.
    TCtiHandshakeStep takeLine(const QByteArray &line);

    bool isRunning() const { return m_state == RUNNING; }
    const TCtiConsoleRequest &request() const { return m_request; }

private:
    enum TState {
        WAIT_GREETING,
        WAIT_APP_ID,
        WAIT_TOKEN,
        WAIT_QUEUES,
        WAIT_PEERS,
        WAIT_PARKING,
        WAIT_READY,
        RUNNING,
    };
    QByteArray welcome() const;

    const TCtiServerOptions &m_options;
    TState m_state = WAIT_APP_ID;
    TCtiConsoleRequest m_request;
};
