// The server side of the CTI manager protocol: the consoles' threads, the
// source and the log.
#include "CtiManagerServer.h"

#include <QThread>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SocketAddress.h"

namespace
{

// Requests that differ only in what the source ignores are one group.
QString GroupKey(const TCtiConsoleRequest &request)
{
    // Joins the queues, peers and parking lots with '|' so that requests equal in these three
    // fields share a key, whatever else they hold; for example "10001", "200" and "" give
    // "10001|200|".
    return request.sQueues + QLatin1Char('|') + request.sPeers + QLatin1Char('|') +
           request.sParkinglots;
}

// Why listening failed, in the words the server always used (Qt's).
QString ListenError(int error)
{
    // Three errno values get fixed wording; any other is described by strerror, read in the local
    // 8-bit encoding.
    switch (error) {
    case EADDRINUSE: return QStringLiteral("The bound address is already in use");
    case EACCES: return QStringLiteral("The address is protected");
    case EADDRNOTAVAIL: return QStringLiteral("The address is not available");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

// The listening socket. -1 with the reason in *error.
int ListenSocket(const QHostAddress &address, quint16 port, QString *error)
{
    // ToSocketAddress fills the storage and its length; when it fails no socket is made.
    sockaddr_storage storage;
    socklen_t length;
    if (!ToSocketAddress(address, port, &storage, &length)) {
        *error = QStringLiteral("not an IP address");
        return -1;
    }
    // The family comes from the converted address, so IPv4 and IPv6 addresses both work; the
    // socket is non-blocking and close-on-exec from its creation.
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // The calls run in order and stop at the first failure, so errno still holds that call's
    // reason when ListenError reads it, before close can change it.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr *>(&storage), length) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        *error = ListenError(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Reads back the address the kernel bound, so that a request for port 0 reports the port actually
// chosen.
quint16 BoundPort(int fd)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&storage), &length);
    return PortOf(storage);
}

}  // namespace

// An nThreads of 0 or less means one thread per core as Qt counts them, and never fewer than one.
CtiManagerServer::CtiManagerServer(TCtiServerOptions options, CtiEventSource *source,
                                   QTextStream *log, QObject *parent, int nThreads)
    : QObject(parent),
      m_shared(std::move(options)),
      m_source(source),
      m_log(log),
      m_threads(nThreads > 0 ? nThreads : qMax(1, QThread::idealThreadCount()))
{
    // Blocks reach broadcast on this object's thread; the end of the source is only logged.
    connect(m_source, &CtiEventSource::eventBlocks, this, &CtiManagerServer::broadcast);
    connect(m_source, &CtiEventSource::finished, this,
            [this] { logLine(QStringLiteral("source finished")); });
}

CtiManagerServer::~CtiManagerServer()
{
    // The workers go first because worker 0 serves the listening descriptor, which is closed only
    // after its thread has been joined.
    m_workers.clear();  // stops and joins the threads, closes the consoles
    if (m_listen >= 0)
        ::close(m_listen);
}

bool CtiManagerServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    RaiseDescriptorLimit();
    // These callbacks are called from the serving threads; all but handOver queue their work onto
    // this object's thread.
    TCtiWorkerCalls calls;
    // Everything a thread reports is handled on this object's thread, in
    // the order each thread reported it.
    calls.log = [this](const QString &line) {
        QMetaObject::invokeMethod(this, [this, line] { logLine(line); }, Qt::QueuedConnection);
    };
    // startConsole picks the console's group and activates it on its worker.
    calls.finishedHandshake = [this](int worker, int id, const TCtiConsoleRequest &request) {
        QMetaObject::invokeMethod(
            this, [this, worker, id, request] { startConsole(worker, id, request); },
            Qt::QueuedConnection);
    };
    // Called directly on the reporting thread rather than queued: the accepted socket goes
    // straight to the chosen worker's adopt.
    calls.handOver = [this](int worker, int id, int fd, const sockaddr_storage &peer) {
        m_workers[size_t(worker)]->adopt(id, fd, peer);
    };
    // Undoes the count made in startConsole, so that broadcast stops building parts for a group
    // once it has no consoles.
    calls.left = [this](int group) {
        QMetaObject::invokeMethod(
            this, [this, group] { --m_groupConsoles[size_t(group)]; }, Qt::QueuedConnection);
    };
    // exchange keeps at most one updateFlow queued, however many threads report; updateFlow clears
    // the flag first, so a change reported during a check posts another one.
    calls.flowChanged = [this] {
        if (!m_flowCheckPosted.exchange(true))
            QMetaObject::invokeMethod(this, [this] { updateFlow(); }, Qt::QueuedConnection);
    };
    m_listen = ListenSocket(address, port, error);
    if (m_listen < 0)
        return false;
    m_port = BoundPort(m_listen);
    // Written before the workers are made, since each reads it through m_shared.
    m_shared.nThreads = m_threads;
    // All threads exist before the first one accepts and hands consoles on.
    for (int i = 0; i < m_threads; ++i)
        m_workers.push_back(std::make_unique<CtiServeWorker>(i, &m_shared, calls));
    // Started last to first, so worker 0, the only one given the listening socket, begins
    // accepting only once every other thread is running; with 4 threads, 3, 2 and 1 start with -1,
    // then 0 with m_listen.
    for (int i = m_threads - 1; i >= 0; --i) {
        if (!m_workers[size_t(i)]->start(i == 0 ? m_listen : -1, error)) {
            // Destroying them stops any that had started; m_listen stays open until the destructor
            // closes it.
            m_workers.clear();
            return false;
        }
    }
    return true;
}

void CtiManagerServer::logLine(const QString &text)
{
    if (!m_log)
        return;
    *m_log << text << '\n';
    // Flushed on every line so the log shows each event as it happens.
    m_log->flush();
}

int CtiManagerServer::groupOf(const TCtiConsoleRequest &request)
{
    // When the source does not filter per console, every console falls into group 0, whose request
    // is the first console's.
    if (!m_source->filtersPerConsole()) {
        if (m_groupRequest.empty()) {
            m_groupRequest.push_back(request);
            m_groupConsoles.push_back(0);
        }
        return 0;
    }
    const QString key = GroupKey(request);
    const auto it = m_groupOfRequest.constFind(key);
    if (it != m_groupOfRequest.constEnd())
        return it.value();
    // Groups are only ever added, so a group's index stays valid, and m_groupRequest and
    // m_groupConsoles always grow together.
    const int group = int(m_groupRequest.size());
    m_groupOfRequest.insert(key, group);
    m_groupRequest.push_back(request);
    m_groupConsoles.push_back(0);
    return group;
}

void CtiManagerServer::startConsole(int worker, int id, const TCtiConsoleRequest &request)
{
    const int group = groupOf(request);
    ++m_groupConsoles[size_t(group)];
    const QByteArray initial = m_source->initialBlocks(request);
    m_workers[size_t(worker)]->activate(
        id, group, initial.isEmpty() ? nullptr : std::make_shared<const QByteArray>(initial));
    // The source starts at the first console to finish its handshake; because the flag is already
    // set, a failure is logged and signalled once and never retried.
    if (!m_sourceStarted) {
        m_sourceStarted = true;
        QString error;
        if (!m_source->start(&error)) {
            logLine(QStringLiteral("source failed: ") + error);
            emit sourceFailed(error);
        }
    }
}

void CtiManagerServer::broadcast(const QByteArray &blocks, int count)
{
    // Each group's part is made once and shared by all its consoles.
    auto batch = std::make_shared<std::vector<TCtiSharedBytes>>(m_groupRequest.size());
    // The total of every group's part; groups with no consoles or an empty part stay null in the
    // batch.
    qint64 bytes = 0;
    for (size_t group = 0; group < m_groupRequest.size(); ++group) {
        if (m_groupConsoles[group] <= 0)
            continue;
        QByteArray part = m_source->blocksFor(m_groupRequest[group], blocks);
        if (part.isEmpty())
            continue;
        bytes += part.size();
        (*batch)[group] = std::make_shared<const QByteArray>(std::move(part));
    }
    if (bytes > 0)
        m_shared.handedOver.fetch_add(bytes * qint64(m_workers.size()));
    const std::shared_ptr<const std::vector<TCtiSharedBytes>> shared = std::move(batch);
    for (auto &worker : m_workers) worker->broadcast(shared, count, bytes);
    // Checked after every broadcast, since handedOver has just grown.
    updateFlow();
}

void CtiManagerServer::updateFlow()
{
    // Cleared before reading the counters, so that a flow change reported during this check queues
    // a new one.
    m_flowCheckPosted = false;
    // The fastest console sets the pace; the threads' own queues are bounded
    // as well, so that a source running flat out never outruns them.
    const bool pause = m_shared.handedOver.load() > CtiServeWorker::kHighWater ||
                       (m_shared.running.load() > 0 && m_shared.keepingUp.load() == 0);
    // setPaused is called only when the decision changes.
    if (pause != m_paused) {
        m_paused = pause;
        m_source->setPaused(pause);
    }
}
