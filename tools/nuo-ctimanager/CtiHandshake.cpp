// One console's handshake, server side.
#include "CtiHandshake.h"

namespace
{

// The text between the parentheses of "Key: (list)", or the rest of the
// line after the key, trimmed.
QString ListOf(const QByteArray &line, const QByteArray &key)
{
    // "GetQueueInfo: (5,6)" gives "5,6". One pair of parentheses is removed only when both are
    // present.
    QByteArray rest = line.mid(key.size()).trimmed();
    if (rest.startsWith('(') && rest.endsWith(')'))
        rest = rest.mid(1, rest.size() - 2);
    return QString::fromLatin1(rest);
}

}  // namespace

QByteArray CtiHandshake::welcome() const
{
    return "Welcome to CTIManager " + m_options.sVersion.toLatin1() + "\r\n";
}

TCtiHandshakeStep CtiHandshake::connected()
{
    TCtiHandshakeStep step;
    // When waiting for the greeting, no reply is sent yet. Otherwise the welcome goes out at once
    // and the state stays WAIT_APP_ID.
    if (m_options.bWelcomeAfterGreeting)
        m_state = WAIT_GREETING;
    else
        step.sReply = welcome();
    return step;
}

TCtiHandshakeStep CtiHandshake::takeLine(const QByteArray &line)
{
    TCtiHandshakeStep out;
    // The greeting is logged in any state, but only WAIT_GREETING advances and sends the welcome.
    if (line == "Hi, lets connect...") {
        out.logLines << QStringLiteral("greeted");
        if (m_state == WAIT_GREETING) {
            m_state = WAIT_APP_ID;
            out.sReply = welcome();
        }
        return out;
    }
    // The five answers before the ready notice: what the console said, how
    // it is logged, and the next prompt.
    struct TAnswerStep {
        TState tState;
        const char *sKey;
        QString TCtiConsoleRequest::*pField;
        const char *sLog;  // "%1" is the value
        const char *sNextPrompt;
    };
    // Rows follow TState order, and step.tState + 1 relies on it: WAIT_PARKING + 1 is WAIT_READY.
    static const TAnswerStep kSteps[] = {
        {WAIT_APP_ID, "MyAppID:", &TCtiConsoleRequest::sAppId, "application %1", "Token:  ?"},
        {WAIT_TOKEN, "MyAppToken:", &TCtiConsoleRequest::sToken, "token %1", "QueueInfo:  ?"},
        {WAIT_QUEUES, "GetQueueInfo:", &TCtiConsoleRequest::sQueues, "asked for queues (%1)",
         "PeerInfo:  ?"},
        {WAIT_PEERS, "GetPeerInfo:", &TCtiConsoleRequest::sPeers, "asked for extensions (%1)",
         "FeatureParkInfo:  ?"},
        {WAIT_PARKING, "GetFeatureParkInfo:", &TCtiConsoleRequest::sParkinglots,
         "asked for parking spaces (%1)", "Server is ready and up!"},
    };
    for (const TAnswerStep &step : kSteps) {
        // A known key sent out of turn does not match here and ends up logged as unexpected.
        if (m_state != step.tState || !line.startsWith(step.sKey))
            continue;
        m_request.*step.pField = ListOf(line, step.sKey);
        out.logLines << QString::fromLatin1(step.sLog).arg(m_request.*step.pField);
        m_state = static_cast<TState>(step.tState + 1);
        out.sReply = QByteArray(step.sNextPrompt) + "\r\n";
        return out;
    }
    if (m_state == WAIT_READY && line == "Server is ready and up!") {
        m_state = RUNNING;
        out.logLines << QStringLiteral("running");
        out.bRunning = true;
    } else if (!line.isEmpty()) {
        out.logLines << QStringLiteral("sent unexpected: ") + QString::fromLatin1(line);
    }
    return out;
}
