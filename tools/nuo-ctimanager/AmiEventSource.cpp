// An event source for a live Asterisk through AMI (see AmiEventSource.h).
#include "AmiEventSource.h"

namespace
{
// The list actions that give the state at login, and the event that ends each.
struct TListAction {
    const char *sAction;
    const char *sComplete;
};
// Each login sends every one of these actions once; their answers go into m_rebuilt until the
// named complete event arrives.
const TListAction kLists[] = {
    {"PJSIPShowEndpoints", "EndpointListComplete"},
    {"QueueStatus", "QueueStatusComplete"},
    {"ParkedCalls", "ParkedCallsComplete"},
};
}  // namespace

AmiEventSource::AmiEventSource(TAmiOptions options, QTextStream *log, QObject *parent)
    : CtiEventSource(parent), m_options(std::move(options)), m_log(log)
{
    // Each retry fires once; a new one is started only by onLost or by a refused login.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &AmiEventSource::connectToAmi);
    connect(&m_socket, &QTcpSocket::connected, this, &AmiEventSource::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &AmiEventSource::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &AmiEventSource::onLost);
    // Errors on a live connection are left to the disconnected signal; an error while connecting
    // also leads to onLost, so a failed attempt is retried too.
    connect(&m_socket, &QAbstractSocket::errorOccurred, this, [this] {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            onLost();
    });
}

void AmiEventSource::logLine(const QString &text)
{
    if (!m_log)
        return;
    *m_log << text << '\n';
    m_log->flush();
}

void AmiEventSource::connectToAmi()
{
    // Stops a pending retry and drops partial input, the login flag and any old connection, so
    // each attempt starts from nothing.
    m_retry.stop();
    m_input.clear();
    m_loggedIn = false;
    m_socket.abort();
    m_socket.connectToHost(m_options.sHost, m_options.nPort);
}

bool AmiEventSource::start(QString *)
{
    // Does not start a second attempt while one is connecting or waiting to retry; it returns true
    // because failures are retried rather than reported.
    if (m_socket.state() == QAbstractSocket::UnconnectedState && !m_retry.isActive())
        connectToAmi();
    return true;
}

void AmiEventSource::send(const QByteArray &action)
{
    // The action's last line already ends in CRLF; the extra CRLF makes the empty line that ends
    // an AMI action.
    m_socket.write(action + "\r\n");
}

void AmiEventSource::onConnected()
{
    logLine(QStringLiteral("AMI connected to %1:%2").arg(m_options.sHost).arg(m_options.nPort));
    send("Action: Login\r\nActionID: login\r\nUsername: " + m_options.sUser.toUtf8() +
         "\r\nSecret: " + m_options.sSecret.toUtf8() + "\r\nEvents: on\r\n");
}

void AmiEventSource::onLost()
{
    // A retry that is already waiting, for example after a refused login, is left as it is, so its
    // delay is not replaced.
    if (m_retry.isActive())
        return;
    if (m_loggedIn)
        logLine(QStringLiteral("AMI connection lost; connecting again"));
    m_loggedIn = false;
    m_socket.abort();
    m_retry.start(m_options.nRetryMs);
}

void AmiEventSource::onReadyRead()
{
    m_input += m_socket.readAll();
    for (const TAmiMessage &message : TakeAmiMessages(&m_input)) handle(message);
}

void AmiEventSource::handle(const TAmiMessage &m)
{
    const QByteArray id = m.value("ActionID");
    if (id == "login") {
        if (m.value("Response") != "Success") {
            logLine(QStringLiteral("AMI refused the login: ") +
                    QString::fromUtf8(m.value("Message")));
            m_socket.abort();
            m_retry.start(m_options.nLoginRetryMs);
            return;
        }
        m_loggedIn = true;
        logLine(QStringLiteral("AMI logged in as ") + m_options.sUser);
        // The new number tells answers apart: after a second login the ids read
        // "sync2-QueueStatus", so late "sync1-..." answers are not in m_pending and are ignored.
        ++m_sync;
        m_rebuilt = TAmiPbxState{};
        // The recent leaves are carried over from the current state into the rebuilt one.
        m_rebuilt.vRecentLeaves = m_state.vRecentLeaves;
        m_pending.clear();
        for (const TListAction &list : kLists) {
            const QByteArray listId = "sync" + QByteArray::number(m_sync) + "-" + list.sAction;
            m_pending.insert(listId);
            send(QByteArray("Action: ") + list.sAction + "\r\nActionID: " + listId + "\r\n");
        }
        return;
    }
    if (id.startsWith("sync")) {
        if (!m_pending.contains(id))
            return;  // an answer of an earlier login
        const QByteArray event = m.value("Event");
        // An Error response also ends its list, so a refused action does not leave its id in
        // m_pending.
        bool complete = m.value("Response") == "Error";
        for (const TListAction &list : kLists) complete = complete || event == list.sComplete;
        if (!complete) {
            ApplyAmiListEvent(m, &m_rebuilt);
            return;
        }
        m_pending.remove(id);
        if (!m_pending.isEmpty())
            return;
        // The truth now: tell the consoles what changed while we were away.
        const QByteArray blocks = AmiStateBlocks(m_state, m_rebuilt, false);
        // The difference is taken before m_state is replaced, so the consoles get only what
        // changed.
        m_state = m_rebuilt;
        m_synchronised = true;
        logLine(QStringLiteral("AMI state: %1 parked, %2 extensions")
                    .arg(m_state.vParked.size())
                    .arg(m_state.vPeerState.size()));
        if (!blocks.isEmpty())
            emit eventBlocks(blocks, blocks.count("\r\n\r\n"));
        emit synchronised();
        return;
    }
    if (!m.has("Event"))
        return;
    // While the lists are being answered, what happens meanwhile belongs to
    // the state being rebuilt too (AMI keeps answers and events in order).
    if (!m_pending.isEmpty())
        TranslateAmiEvent(m, &m_rebuilt);
    // The live state always takes the event, and only its translation goes to the consoles.
    const QByteArray blocks = TranslateAmiEvent(m, &m_state);
    if (!blocks.isEmpty())
        emit eventBlocks(blocks, blocks.count("\r\n\r\n"));
}

QByteArray AmiEventSource::initialBlocks(const TCtiConsoleRequest &request)
{
    // A new console gets the whole state as the difference from an empty state, filtered to what
    // it asked for.
    return AmiBlocksForConsole(request, AmiStateBlocks(TAmiPbxState{}, m_state, true));
}

QByteArray AmiEventSource::blocksFor(const TCtiConsoleRequest &request, const QByteArray &blocks)
{
    return AmiBlocksForConsole(request, blocks);
}
