// One serving thread: epoll over a listening socket and its consoles.
#include "CtiServeWorker.h"

#include <QHostAddress>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include "SocketAddress.h"

namespace
{

// epoll keys that are not console numbers.
constexpr quint64 kListenKey = ~quint64(0);
// Console numbers come from an int counter that starts at 1, so they stay far below this key and
// kListenKey, and one 64-bit epoll key can tell all three kinds apart.
constexpr quint64 kWakeKey = ~quint64(0) - 1;
// Pieces per sendmsg: enough to empty a typical queue in one call.
constexpr int kMaxPieces = 64;
// Size of the stack buffer in readFrom; recv is repeated until the socket is empty, so this limits
// only each call and not how much is read per wakeup.
constexpr int kReadChunk = 16384;

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

// A message posted to the serving thread, in which only some fields matter per kind: BATCH uses
// batch, nCount and nBytes; ACTIVATE uses nId, nGroup and initial; ADOPT uses nId, fd and peer;
// STOP uses none.
struct CtiServeWorker::TMessage {
    enum TKind { BATCH, ACTIVATE, ADOPT, STOP } tKind = BATCH;
    std::shared_ptr<const std::vector<TCtiSharedBytes>> batch;
    int nCount = 0;
    qint64 nBytes = 0;
    int nId = 0;
    int nGroup = 0;
    TCtiSharedBytes initial;
    int fd = -1;  // ADOPT
    sockaddr_storage peer{};
};

// State of one connection, owned through m_consoles and touched only by its serving thread;
// nBacklog always equals the unwritten bytes of pending, and only the front piece can have a
// nonzero nOffset.
struct CtiServeWorker::Console {
    Console(const TCtiServerOptions &options) : handshake(options) {}
    quint64 nId = 0;
    int fd = -1;
    CtiHandshake handshake;
    QByteArray sInput;
    bool bActivated = false;  // receives blocks
    int nGroup = 0;
    qint64 nBlocks = 0;
    struct TPiece {
        TCtiSharedBytes bytes;
        qint64 nOffset = 0;  // already written
    };
    std::deque<TPiece> pending;
    qint64 nBacklog = 0;     // bytes in pending not yet written
    bool bKeepingUp = true;  // counted in keepingUp (when activated)
    bool bDead = false;      // the connection failed; drop at the next check
};

CtiServeWorker::CtiServeWorker(int index, TCtiServeShared *shared, TCtiWorkerCalls calls)
    : m_index(index), m_shared(shared), m_calls(std::move(calls))
{
}

// STOP is posted and the thread joined first, so nothing touches m_consoles or m_inbox while they
// are closed here; these closes bypass drop(), so running, keepingUp and left are not updated.
CtiServeWorker::~CtiServeWorker()
{
    if (m_thread.joinable()) {
        TMessage stop;
        stop.tKind = TMessage::STOP;
        post(std::move(stop));
        m_thread.join();
    }
    for (auto &entry : m_consoles) ::close(entry.second->fd);
    // ADOPT messages posted after the thread took STOP stay in the inbox, and their sockets are
    // closed here.
    for (TMessage &m : m_inbox)
        if (m.tKind == TMessage::ADOPT)
            ::close(m.fd);  // handed over as the server stopped
    // m_listen is not closed: the thread never owns it.
    for (int fd : {m_epoll, m_wake})
        if (fd >= 0)
            ::close(fd);
}

// Both descriptors are made before the thread exists, so a failure here leaves no thread, and the
// destructor closes whichever one was opened.
bool CtiServeWorker::start(int listenFd, QString *error)
{
    m_listen = listenFd;
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_epoll < 0 || m_wake < 0) {
        *error = ErrorText(errno);
        return false;
    }
    epoll_event listenEvent{};
    // Edge-triggered: one wakeup can stand for many waiting connections, which is why acceptAll
    // loops until accept4 reports EAGAIN.
    listenEvent.events = EPOLLIN | EPOLLET;
    listenEvent.data.u64 = kListenKey;
    epoll_event wakeEvent{};
    // Level-triggered: the eventfd stays readable until run reads it, so a wake written while
    // messages are being handled is not lost.
    wakeEvent.events = EPOLLIN;
    wakeEvent.data.u64 = kWakeKey;
    // A negative listenFd means this thread only serves consoles handed to it by adopt().
    if ((m_listen >= 0 && epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listen, &listenEvent) != 0) ||
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wakeEvent) != 0) {
        *error = ErrorText(errno);
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

// Only a post that finds the inbox empty writes to the eventfd: takeMessages swaps the whole inbox
// out, so the next post after that swap sees it empty and wakes the thread again.
void CtiServeWorker::post(TMessage message)
{
    bool wasEmpty;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasEmpty = m_inbox.empty();
        m_inbox.push_back(std::move(message));
    }
    if (wasEmpty) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }
}

void CtiServeWorker::broadcast(std::shared_ptr<const std::vector<TCtiSharedBytes>> batch,
                               int count, qint64 bytes)
{
    TMessage message;
    message.batch = std::move(batch);
    message.nCount = count;
    message.nBytes = bytes;
    post(std::move(message));
}

void CtiServeWorker::activate(int id, int group, TCtiSharedBytes initial)
{
    TMessage message;
    message.tKind = TMessage::ACTIVATE;
    message.nId = id;
    message.nGroup = group;
    message.initial = std::move(initial);
    post(std::move(message));
}

void CtiServeWorker::adopt(int id, int fd, const sockaddr_storage &peer)
{
    TMessage message;
    message.tKind = TMessage::ADOPT;
    message.nId = id;
    message.fd = fd;
    message.peer = peer;
    post(std::move(message));
}

// Waits for events with no timeout until STOP sets m_stopping; any epoll error other than EINTR
// ends the thread, and consoles it holds are left open until the destructor.
void CtiServeWorker::run()
{
    epoll_event events[256];
    while (!m_stopping) {
        const int n = epoll_wait(m_epoll, events, 256, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_calls.log(QStringLiteral("serving thread %1 stopped: %2")
                            .arg(m_index)
                            .arg(ErrorText(errno)));
            return;
        }
        for (int i = 0; i < n; ++i) {
            const quint64 key = events[i].data.u64;
            if (key == kWakeKey) {
                quint64 count;
                // One read resets the eventfd counter however many posts wrote to it; it comes
                // before takeMessages so a post made during that call wakes the loop again.
                [[maybe_unused]] const ssize_t r = ::read(m_wake, &count, sizeof count);
                takeMessages();
                continue;
            }
            if (key == kListenKey) {
                acceptAll();
                continue;
            }
            const auto it = m_consoles.find(key);
            // Numbers are never reused, since nextId only increases, so a stale event cannot reach
            // another console.
            if (it == m_consoles.end())
                continue;  // dropped earlier in this round
            Console &c = *it->second;
            if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                readFrom(c);
            // Writing runs only on EPOLLOUT here; with edge triggering, flush writes until the
            // queue is empty or the socket would block, and the next EPOLLOUT comes when room
            // frees up.
            if (!c.bDead && (events[i].events & EPOLLOUT) && !c.pending.empty())
                flush(c);
            // Drops a console that failed or fell too far behind, and updates the shared keepingUp
            // count.
            checkBacklog(c);
        }
    }
}

// Messages are handled in the order they were posted, outside the lock, so posting threads wait
// only for the swap.
void CtiServeWorker::takeMessages()
{
    std::vector<TMessage> messages;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        messages.swap(m_inbox);
    }
    qint64 taken = 0;
    for (TMessage &m : messages) {
        switch (m.tKind) {
        case TMessage::STOP:
            m_stopping = true;
            // Messages after STOP in the same swap are not handled; the sockets of their ADOPTs
            // are closed here, while ADOPTs already served carry fd -1 and are skipped.
            for (TMessage &left : messages)
                if (left.tKind == TMessage::ADOPT && left.fd >= 0)
                    ::close(left.fd);
            return;
        case TMessage::ADOPT:
            serve(m.nId, m.fd, m.peer);
            // serve now owns the socket (it closes it itself on failure), so -1 keeps the STOP
            // cleanup from closing it twice.
            m.fd = -1;
            break;
        case TMessage::ACTIVATE: {
            const auto it = m_consoles.find(quint64(m.nId));
            if (it == m_consoles.end()) {
                // The server still hears that the group lost a console, as it does from drop() for
                // an activated one.
                m_calls.left(m.nGroup);  // gone before it could start
                break;
            }
            Console &c = *it->second;
            c.bActivated = true;
            c.nGroup = m.nGroup;
            if (m.initial && !m.initial->isEmpty())
                enqueue(c, m.initial);
            // A large initial state can already exceed kHighWater, so the console can start out
            // counted as not keeping up.
            c.bKeepingUp = c.nBacklog <= kHighWater;
            m_shared->running.fetch_add(1);
            if (c.bKeepingUp)
                m_shared->keepingUp.fetch_add(1);
            m_calls.flowChanged();
            break;
        }
        case TMessage::BATCH:
            // Bytes of every batch in this call are summed and taken off handedOver once, at the
            // end.
            taken += m.nBytes;
            for (auto &entry : m_consoles) {
                Console &c = *entry.second;
                if (!c.bActivated)
                    continue;
                // nBlocks grows by the whole batch count even when this console's group gets
                // nothing from it; it is only reported in drop's log line.
                c.nBlocks += m.nCount;
                const TCtiSharedBytes &part =
                    size_t(c.nGroup) < m.batch->size() ? (*m.batch)[size_t(c.nGroup)] : nullptr;
                if (part && !part->isEmpty())
                    enqueue(c, part);
            }
            break;
        }
    }
    // Ids are copied first because checkBacklog may call drop, which erases from m_consoles and
    // would break iteration over the map.
    std::vector<quint64> ids;
    ids.reserve(m_consoles.size());
    for (auto &entry : m_consoles) ids.push_back(entry.first);
    for (quint64 id : ids) {
        const auto it = m_consoles.find(id);
        if (it == m_consoles.end())
            continue;
        if (!it->second->pending.empty() && !it->second->bDead)
            flush(*it->second);
        checkBacklog(*it->second);
    }
    if (taken > 0) {
        const qint64 before = m_shared->handedOver.fetch_sub(taken);
        // flowChanged fires only when the handed-over bytes cross down through kHighWater: 1.5 MiB
        // before and 0.6 MiB taken leaves 0.9 MiB, which fires; 0.9 MiB before fires nothing.
        if (before > kHighWater && before - taken <= kHighWater)
            m_calls.flowChanged();
    }
}

void CtiServeWorker::acceptAll()
{
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = accept4(m_listen, reinterpret_cast<sockaddr *>(&address), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // ECONNABORTED means that connection went away before it was accepted, so the loop
            // moves on to the next one.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                m_calls.log(QStringLiteral("cannot accept a console: ") + ErrorText(errno));
            return;
        }
        // Numbered in the order of arrival, dealt out in turn.
        const int id = m_shared->nextId.fetch_add(1);
        // Consoles are dealt in turn over all threads, this one included: with 3 threads, arrivals
        // go to 0, 1, 2, 0, and so on.
        const int thread = m_nextThread;
        m_nextThread = (m_nextThread + 1) % m_shared->nThreads;
        if (thread == m_index)
            serve(id, fd, address);
        else
            m_calls.handOver(thread, id, fd, address);
    }
}

// Takes ownership of fd: if epoll refuses it, the socket is closed and the console never appears,
// so neither left nor flowChanged is called for it.
void CtiServeWorker::serve(int id, int fd, const sockaddr_storage &address)
{
    auto console = std::make_unique<Console>(m_shared->options);
    Console &c = *console;
    c.nId = quint64(id);
    c.fd = fd;
    const QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    const quint16 peerPort = PortOf(address);
    // Each batch goes out at once rather than waiting for the previous
    // one's acknowledgement.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    epoll_event event{};
    // Edge-triggered for reading and writing; EPOLLOUT also fires once right after registration.
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.u64 = c.nId;
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
        m_calls.log(QStringLiteral("cannot serve a console: ") + ErrorText(errno));
        ::close(fd);
        return;
    }
    m_consoles.emplace(c.nId, std::move(console));
    m_calls.log(QStringLiteral("console %1 connected from %2:%3")
                    .arg(c.nId)
                    .arg(peer.toString())
                    .arg(peerPort));
    const TCtiHandshakeStep step = c.handshake.connected();
    // The reply to a new connection is queued and written at once; when connected() gives an empty
    // reply, nothing goes out until the console sends lines.
    if (!step.sReply.isEmpty())
        enqueue(c, std::make_shared<const QByteArray>(step.sReply));
    flush(c);
    checkBacklog(c);
}

// Reads until the socket is empty, because events are edge-triggered, and then hands each complete
// line to the handshake; a partial last line stays in sInput for the next read.
void CtiServeWorker::readFrom(Console &c)
{
    char buffer[kReadChunk];
    bool closed = false;
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.sInput.append(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // n == 0 is the peer closing; any error other than "would block" is treated the same way.
        closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    int start = 0;
    // For sInput "a\r\nb", the line "a" is handled, start becomes 3, and "b" is kept for later.
    for (int end; (end = c.sInput.indexOf('\n', start)) >= 0; start = end + 1) {
        QByteArray line = c.sInput.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        const TCtiHandshakeStep step = c.handshake.takeLine(line);
        for (const QString &text : step.logLines)
            m_calls.log(QStringLiteral("console %1 ").arg(c.nId) + text);
        if (!step.sReply.isEmpty())
            enqueue(c, std::make_shared<const QByteArray>(step.sReply));
        // The request goes to the server, which answers later through activate() from another
        // thread.
        if (step.bRunning)
            m_calls.finishedHandshake(m_index, int(c.nId), c.handshake.request());
    }
    c.sInput.remove(0, start);
    if (!c.pending.empty())
        flush(c);
    // Marked dead only after the lines that came before the close have been handled; checkBacklog
    // then drops it.
    if (closed)
        c.bDead = true;
}

// Only queues and counts the bytes; callers flush when they are done queueing.
void CtiServeWorker::enqueue(Console &c, TCtiSharedBytes bytes)
{
    c.nBacklog += bytes->size();
    c.pending.push_back(Console::TPiece{std::move(bytes), 0});
}

void CtiServeWorker::flush(Console &c)
{
    // Each round gathers up to kMaxPieces pieces from the front, starting the first at its
    // nOffset, and sends them in one sendmsg call.
    while (!c.pending.empty()) {
        iovec pieces[kMaxPieces];
        int count = 0;
        for (auto it = c.pending.begin(); it != c.pending.end() && count < kMaxPieces;
             ++it, ++count) {
            // The const_cast is only for iovec's non-const pointer; sendmsg reads these bytes and
            // never writes them.
            pieces[count].iov_base = const_cast<char *>(it->bytes->constData()) + it->nOffset;
            pieces[count].iov_len = size_t(it->bytes->size() - it->nOffset);
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = size_t(count);
        // MSG_NOSIGNAL makes writing to a closed peer return an error instead of raising SIGPIPE.
        const ssize_t n = ::sendmsg(c.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                c.bDead = true;
            return;  // EPOLLOUT says when there is room again
        }
        // Pieces of 100 and 50 bytes with n = 120: the first is popped, leaving 20, and the second
        // gets nOffset 20; nBacklog falls by 120.
        c.nBacklog -= n;
        qint64 left = n;
        while (left > 0) {
            Console::TPiece &piece = c.pending.front();
            const qint64 rest = piece.bytes->size() - piece.nOffset;
            if (left < rest) {
                piece.nOffset += left;
                break;
            }
            left -= rest;
            c.pending.pop_front();
        }
    }
}

// Dead consoles are dropped first, then any with more than kDropBacklog bytes waiting; otherwise
// an activated console's keeping-up state follows kHighWater.
void CtiServeWorker::checkBacklog(Console &c)
{
    if (c.bDead) {
        drop(c.nId, QStringLiteral("disconnected"));
        return;
    }
    if (c.nBacklog > kDropBacklog) {
        drop(c.nId, QStringLiteral("dropped: more than %1 bytes waiting").arg(kDropBacklog));
        return;
    }
    const bool keepingUp = c.nBacklog <= kHighWater;
    // A console that is not activated is not counted in keepingUp, so its flag is left alone;
    // activation sets it afresh.
    if (!c.bActivated || keepingUp == c.bKeepingUp)
        return;
    c.bKeepingUp = keepingUp;
    const int before = m_shared->keepingUp.fetch_add(keepingUp ? 1 : -1);
    // flowChanged fires only when the shared count leaves or reaches zero: before 1 with this
    // console falling behind leaves 0; before 0 with it catching up makes 1.
    if (before == (keepingUp ? 0 : 1))
        m_calls.flowChanged();
}

void CtiServeWorker::drop(quint64 id, const QString &why)
{
    const auto it = m_consoles.find(id);
    if (it == m_consoles.end())
        return;
    // The console is taken out of the map first, so later events for its number find nothing; the
    // unique_ptr frees it when drop returns.
    std::unique_ptr<Console> c = std::move(it->second);
    m_consoles.erase(it);
    m_calls.log(QStringLiteral("console %1 %2 after %3 blocks").arg(id).arg(why).arg(c->nBlocks));
    // Like an abort: what is still waiting is thrown away.
    ::close(c->fd);
    // Counters and left() apply only to activated consoles, matching what ACTIVATE added.
    if (c->bActivated) {
        m_shared->running.fetch_sub(1);
        if (c->bKeepingUp)
            m_shared->keepingUp.fetch_sub(1);
        m_calls.left(c->nGroup);
        m_calls.flowChanged();
    }
}
