// The server side of the CTI manager protocol.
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
#include "CtiManagerServer.h"

#include <QTcpSocket>

namespace
{

// The source pauses while every running console has this much waiting to
// be sent (the fastest console sets the pace)...
constexpr qint64 kHighWater = 1 << 20;
// ...and a console that falls this far behind is disconnected, so that a
// stalled console holds up nobody.
constexpr qint64 kDropBacklog = 64 << 20;

enum TConsoleState {
    CONSOLE_WAIT_GREETING,
    CONSOLE_WAIT_APP_ID,
    CONSOLE_WAIT_TOKEN,
    CONSOLE_WAIT_QUEUES,
    CONSOLE_WAIT_PEERS,
    CONSOLE_WAIT_PARKING,
    CONSOLE_WAIT_READY,
    CONSOLE_RUNNING,
};

// The text between the parentheses of "Key: (list)", or the rest of the
// line after the key, trimmed.
QString ListOf(const QByteArray &line, const QByteArray &key)
{
    QByteArray rest = line.mid(key.size()).trimmed();
    if (rest.startsWith('(') && rest.endsWith(')'))
        rest = rest.mid(1, rest.size() - 2);
    return QString::fromLatin1(rest);
}

}  // namespace

struct CtiManagerServer::Console {
    int nId = 0;
    QTcpSocket *pSocket = nullptr;
    QString sPeer;
    TConsoleState tState = CONSOLE_WAIT_APP_ID;
    QByteArray sInput;
    TCtiConsoleRequest request;
    qint64 nBlocks = 0;
};

CtiManagerServer::CtiManagerServer(TCtiServerOptions options, CtiEventSource *source,
                                   QTextStream *log, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_source(source), m_log(log)
{
    connect(&m_server, &QTcpServer::newConnection, this, &CtiManagerServer::accept);
    connect(m_source, &CtiEventSource::eventBlocks, this, &CtiManagerServer::broadcast);
    connect(m_source, &CtiEventSource::finished, this,
            [this] { logLine(QStringLiteral("source finished")); });
}

CtiManagerServer::~CtiManagerServer()
{
    for (auto &entry : m_consoles) entry.second->pSocket->disconnect(this);
}

bool CtiManagerServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_server.listen(address, port))
        return true;
    *error = m_server.errorString();
    return false;
}

int CtiManagerServer::runningConsoles() const
{
    int n = 0;
    for (const auto &entry : m_consoles) n += entry.second->tState == CONSOLE_RUNNING ? 1 : 0;
    return n;
}

void CtiManagerServer::logLine(const QString &text)
{
    if (!m_log)
        return;
    *m_log << text << '\n';
    m_log->flush();
}

void CtiManagerServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto console = std::make_unique<Console>();
        Console &c = *console;
        c.nId = m_nextId++;
        c.pSocket = socket;
        c.sPeer = socket->peerAddress().toString() + QLatin1Char(':') +
                  QString::number(socket->peerPort());
        socket->setParent(this);
        const int id = c.nId;
        connect(socket, &QTcpSocket::readyRead, this, [this, id] {
            const auto it = m_consoles.find(id);
            if (it != m_consoles.end())
                readFrom(*it->second);
        });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, id] { drop(id, QStringLiteral("disconnected")); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { updateFlow(); });
        m_consoles.emplace(id, std::move(console));
        logLine(QStringLiteral("console %1 connected from %2").arg(id).arg(c.sPeer));
        if (m_options.bWelcomeAfterGreeting) {
            c.tState = CONSOLE_WAIT_GREETING;
        } else {
            send(c, "Welcome to CTIManager " + m_options.sVersion.toLatin1() + "\r\n");
        }
    }
}

void CtiManagerServer::readFrom(Console &console)
{
    console.sInput += console.pSocket->readAll();
    const int id = console.nId;
    for (int end; (end = console.sInput.indexOf('\n')) >= 0;) {
        QByteArray line = console.sInput.left(end);
        console.sInput.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        handleLine(console, line);
        if (m_consoles.find(id) == m_consoles.end())
            return;  // dropped meanwhile
    }
}

void CtiManagerServer::handleLine(Console &c, const QByteArray &line)
{
    const QString who = QStringLiteral("console %1").arg(c.nId);
    if (line == "Hi, lets connect...") {
        logLine(who + QStringLiteral(" greeted"));
        if (c.tState == CONSOLE_WAIT_GREETING) {
            c.tState = CONSOLE_WAIT_APP_ID;
            send(c, "Welcome to CTIManager " + m_options.sVersion.toLatin1() + "\r\n");
        }
        return;
    }
    // The five answers before the ready notice: what the console said, how
    // it is logged, and the next prompt.
    struct TAnswerStep {
        TConsoleState tState;
        const char *sKey;
        QString TCtiConsoleRequest::*pField;
        const char *sLog;  // "%1" is the value
        const char *sNextPrompt;
    };
    static const TAnswerStep kSteps[] = {
        {CONSOLE_WAIT_APP_ID, "MyAppID:", &TCtiConsoleRequest::sAppId, "application %1",
         "Token:  ?"},
        {CONSOLE_WAIT_TOKEN, "MyAppToken:", &TCtiConsoleRequest::sToken, "token %1",
         "QueueInfo:  ?"},
        {CONSOLE_WAIT_QUEUES, "GetQueueInfo:", &TCtiConsoleRequest::sQueues,
         "asked for queues (%1)", "PeerInfo:  ?"},
        {CONSOLE_WAIT_PEERS, "GetPeerInfo:", &TCtiConsoleRequest::sPeers,
         "asked for extensions (%1)", "FeatureParkInfo:  ?"},
        {CONSOLE_WAIT_PARKING, "GetFeatureParkInfo:", &TCtiConsoleRequest::sParkinglots,
         "asked for parking spaces (%1)", "Server is ready and up!"},
    };
    for (const TAnswerStep &step : kSteps) {
        if (c.tState != step.tState || !line.startsWith(step.sKey))
            continue;
        c.request.*step.pField = ListOf(line, step.sKey);
        logLine(who + QLatin1Char(' ') +
                QString::fromLatin1(step.sLog).arg(c.request.*step.pField));
        c.tState = static_cast<TConsoleState>(step.tState + 1);
        send(c, QByteArray(step.sNextPrompt) + "\r\n");
        return;
    }
    if (c.tState == CONSOLE_WAIT_READY && line == "Server is ready and up!") {
        c.tState = CONSOLE_RUNNING;
        logLine(who + QStringLiteral(" running"));
        const QByteArray initial = m_source->initialBlocks(c.request);
        if (!initial.isEmpty())
            send(c, initial);
        if (!m_sourceStarted) {
            m_sourceStarted = true;
            QString error;
            if (!m_source->start(&error)) {
                logLine(QStringLiteral("source failed: ") + error);
                emit sourceFailed(error);
            }
        }
    } else if (!line.isEmpty()) {
        logLine(who + QStringLiteral(" sent unexpected: ") + QString::fromLatin1(line));
    }
}

void CtiManagerServer::send(Console &console, const QByteArray &text)
{
    console.pSocket->write(text);
}

void CtiManagerServer::broadcast(const QByteArray &blocks, int count)
{
    QList<int> tooSlow;
    for (auto &entry : m_consoles) {
        Console &c = *entry.second;
        if (c.tState != CONSOLE_RUNNING)
            continue;
        const QByteArray part = m_source->blocksFor(c.request, blocks);
        if (!part.isEmpty())
            send(c, part);
        c.nBlocks += count;
        if (c.pSocket->bytesToWrite() > kDropBacklog)
            tooSlow << c.nId;
    }
    for (int id : tooSlow)
        drop(id, QStringLiteral("dropped: more than %1 bytes waiting").arg(kDropBacklog));
    updateFlow();
}

void CtiManagerServer::updateFlow()
{
    bool pause = false;
    for (const auto &entry : m_consoles) {
        if (entry.second->tState != CONSOLE_RUNNING)
            continue;
        if (entry.second->pSocket->bytesToWrite() <= kHighWater) {
            pause = false;
            break;
        }
        pause = true;
    }
    if (pause != m_paused) {
        m_paused = pause;
        m_source->setPaused(pause);
    }
}

void CtiManagerServer::drop(int id, const QString &why)
{
    const auto it = m_consoles.find(id);
    if (it == m_consoles.end())
        return;
    std::unique_ptr<Console> console = std::move(it->second);
    m_consoles.erase(it);
    logLine(QStringLiteral("console %1 %2 after %3 blocks").arg(id).arg(why).arg(console->nBlocks));
    console->pSocket->disconnect(this);
    console->pSocket->abort();
    console->pSocket->deleteLater();
    updateFlow();
}
