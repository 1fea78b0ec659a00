// Many CTI clients on one epoll loop per core.
#include "CtiLoadClients.h"

#include <QHostAddress>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Catalogue.h"
#include "CtiHandshake.h"
#include "CtiScript.h"
#include "SocketAddress.h"

// One connection's state: it moves only from HANDSHAKE to RUNNING (in takeHandshake) and from
// either to LOST (in lose); LOST is final and comes with fd set to -1.
struct CtiLoadClients::Client {
    int fd = -1;
    enum TState { HANDSHAKE, RUNNING, LOST } tState = HANDSHAKE;
    // The console's handshake step and the text kept since the last one.
    TMainSocketClientStateMachine_OPT tHandshake = MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING;
    QByteArray sInput;  // handshake text, then an unfinished block
    std::atomic<int64_t> nBlocks{0};  // written by its loop, read by the caller
};

// One epoll loop and what it counts; only its own thread writes to it.
struct CtiLoadClients::Loop {
    int epoll = -1;
    std::atomic<int> nRunning{0};
    std::atomic<int> nLost{0};
    std::atomic<int64_t> nBlocks{0};
    // Microsecond delays appended by takeBlocks on this loop's thread only; the vector is not
    // atomic, so delays() and resetCounts() touch it only after runUntil has joined the threads.
    std::vector<int64_t> vDelays;
};

CtiLoadClients::CtiLoadClients(TCtiLoadOptions options) : m_options(std::move(options))
{
    // What a console configured with these lists asks for.
    m_request.sVersion = CatalogueText(Cat::VERSION);
    // The lists are raw bytes, and fromLatin1 maps each byte to one character, so none is dropped.
    m_request.sQueues = QString::fromLatin1(m_options.sQueues);
    m_request.sPeers = QString::fromLatin1(m_options.sPeers);
    m_request.sParkinglotList = QString::fromLatin1(m_options.sParking);
}

// Closes whatever start() opened, even after a failed start: sockets never opened or already lost
// hold -1 and are skipped, and m_clients is still null if start failed while making the loops.
CtiLoadClients::~CtiLoadClients()
{
    for (int i = 0; m_clients && i < m_options.nClients; ++i)
        if (m_clients[i].fd >= 0)
            ::close(m_clients[i].fd);
    for (const auto &loop : m_loops)
        if (loop->epoll >= 0)
            ::close(loop->epoll);
}

int64_t CtiLoadClients::NowUs()
{
    return CtiStampClockUs();
}

bool CtiLoadClients::start(QString *error)
{
    sockaddr_storage address;
    socklen_t length;
    // QHostAddress only parses literal addresses, so a host name is not resolved and ends up in
    // this error.
    if (!ToSocketAddress(QHostAddress(m_options.sHost), m_options.nPort, &address, &length)) {
        *error = QStringLiteral("not an IP address: ") + m_options.sHost;
        return false;
    }
    // One loop per hardware thread, but at least one and never more than there are clients;
    // hardware_concurrency() may report 0, which the clamp turns into 1. For example, 8 threads
    // and 3 clients give 3 loops.
    const int loops = std::clamp(int(std::thread::hardware_concurrency()), 1, m_options.nClients);
    for (int i = 0; i < loops; ++i) {
        m_loops.push_back(std::make_unique<Loop>());
        m_loops.back()->epoll = epoll_create1(EPOLL_CLOEXEC);
        if (m_loops.back()->epoll < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    m_clients = std::make_unique<Client[]>(size_t(m_options.nClients));
    for (int i = 0; i < m_options.nClients; ++i) {
        Client &c = m_clients[i];
        // Non-blocking, so connect returns at once and readFrom's recv loop stops on EAGAIN
        // instead of blocking its loop thread.
        c.fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c.fd < 0) {
            *error = QStringLiteral("client %1: %2").arg(i + 1).arg(
                QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // EINPROGRESS means the connection is still being made; the socket is registered anyway,
        // and if the connection later fails, the error surfaces on a recv in readFrom and lose()
        // drops the client.
        if (::connect(c.fd, reinterpret_cast<sockaddr *>(&address), length) != 0 &&
            errno != EINPROGRESS) {
            *error = QStringLiteral("client %1: %2").arg(i + 1).arg(
                QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        // The client's index is the epoll payload, so turn() reaches the Client in m_clients
        // directly.
        event.data.u64 = uint64_t(i);
        // Clients are dealt round the loops: with 4 loops, clients 0, 4 and 8 share loop 0.
        epoll_ctl(m_loops[size_t(i) % m_loops.size()]->epoll, EPOLL_CTL_ADD, c.fd, &event);
    }
    return true;
}

void CtiLoadClients::runUntil(int64_t deadlineUs, const std::function<bool()> &done)
{
    // The threads read stop by reference; joining them before returning keeps this stack variable
    // alive for as long as they use it.
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (const auto &loop : m_loops)
        threads.emplace_back([this, &stop, deadlineUs, pLoop = loop.get()] {
            while (!stop.load(std::memory_order_relaxed) && turn(*pLoop, deadlineUs)) {
            }
        });
    // done() runs on this thread while the loops run, which is why the callers give it only the
    // atomic counters.
    while (!done() && NowUs() < deadlineUs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Once every thread is joined, no loop touches the clients any more, which is what lets
    // delays() and resetCounts() use vDelays between runs.
    stop = true;
    for (std::thread &thread : threads)
        thread.join();
}

bool CtiLoadClients::turn(Loop &loop, int64_t deadlineUs)
{
    const int64_t now = NowUs();
    if (now >= deadlineUs)
        return false;
    epoll_event events[512];
    // Short waits, so that a finished run is noticed soon.
    const int timeoutMs = int(std::min<int64_t>((deadlineUs - now + 999) / 1000, 20));
    const int n = epoll_wait(loop.epoll, events, 512, timeoutMs);
    // A timeout, or a wait cut short by a signal, keeps the loop going; any other epoll error ends
    // this loop's thread.
    if (n <= 0)
        return n == 0 || errno == EINTR;
    // One arrival time is taken per batch, after the wait, so every block read in this turn is
    // measured against the same instant.
    const int64_t arrived = NowUs();
    for (int i = 0; i < n; ++i) readFrom(loop, m_clients[events[i].data.u64], arrived);
    return true;
}

void CtiLoadClients::readFrom(Loop &loop, Client &c, int64_t nowUs)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (c.tState == Client::HANDSHAKE)
                takeHandshake(loop, c, std::string_view(buffer, size_t(n)));
            else if (c.tState == Client::RUNNING)
                c.sInput.append(buffer, int(n));
            // takeHandshake may just have lost the client when its answer failed to send, closing
            // the fd, so reading stops here.
            if (c.tState == Client::LOST)
                return;
            // A read shorter than the buffer means the socket is drained for now, which saves a
            // recv that would only return EAGAIN.
            if (n < ssize_t(sizeof buffer))
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // n == 0 is the server closing the connection; any error other than "no data yet" also
        // drops the client.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            lose(loop, c);
            return;
        }
        break;
    }
    // Blocks are cut only once the socket is drained, so each turn splits all the text read for
    // this client in one pass.
    if (c.tState == Client::RUNNING)
        takeBlocks(loop, c, nowUs);
}

void CtiLoadClients::takeHandshake(Loop &loop, Client &c, std::string_view chunk)
{
    // The server sends no event before the client's ready answer, so
    // nothing after a prompt is lost by the step.
    const TCtiHandshakeStep step = CtiHandshakeFeed(c.sInput, c.tHandshake, chunk, m_request);
    // No prompt matched yet, so nothing is answered and the handshake step stays as it was.
    if (!step.bMatched)
        return;
    c.tHandshake = step.tNewState;
    const QByteArray answer = step.sAnswer.toLatin1();
    // A short answer to a local server: the socket buffer always takes it.
    if (::send(c.fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL) !=
        ssize_t(answer.size())) {
        lose(loop, c);
        return;
    }
    // sInput is cleared at the switch so that handshake text is never parsed as an event block.
    if (c.tHandshake == MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING) {
        c.tState = Client::RUNNING;
        c.sInput.clear();
        ++loop.nRunning;
    }
}

void CtiLoadClients::takeBlocks(Loop &loop, Client &c, int64_t nowUs)
{
    int start = 0;
    int64_t blocks = 0;
    // Each block ends in an empty line: for sInput "A\r\n\r\nB\r\n\r\nC", two blocks are counted,
    // start ends at 10, and "C" is kept for the next read.
    for (int end; (end = c.sInput.indexOf("\r\n\r\n", start)) >= 0; start = end + 4) {
        ++blocks;
        const int64_t stamp = CtiBlockStampUs(
            std::string_view(c.sInput.constData() + start, size_t(end + 2 - start)));
        // A block for which CtiBlockStampUs returns a negative value still counts, but adds no
        // delay.
        if (stamp >= 0)
            loop.vDelays.push_back(nowUs - stamp);
    }
    // The whole blocks are removed in one step after the loop, rather than once per block.
    c.sInput.remove(0, start);
    if (blocks > 0) {
        c.nBlocks.fetch_add(blocks, std::memory_order_relaxed);
        loop.nBlocks.fetch_add(blocks, std::memory_order_relaxed);
    }
}

void CtiLoadClients::lose(Loop &loop, Client &c)
{
    // A second call for a lost client changes no counter.
    if (c.tState == Client::LOST)
        return;
    // Only a client that reached RUNNING was counted in nRunning; lost clients stay in nLost, so
    // running() + lost() reaches nClients once every client has settled.
    if (c.tState == Client::RUNNING)
        --loop.nRunning;
    c.tState = Client::LOST;
    ++loop.nLost;
    epoll_ctl(loop.epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    // -1 tells the destructor that this socket is already closed.
    c.fd = -1;
}

int CtiLoadClients::running() const
{
    int n = 0;
    // While loops run, the sum is a snapshot that may lag each loop by a few events.
    for (const auto &loop : m_loops) n += loop->nRunning;
    return n;
}

int CtiLoadClients::lost() const
{
    int n = 0;
    for (const auto &loop : m_loops) n += loop->nLost;
    return n;
}

int64_t CtiLoadClients::blocks() const
{
    int64_t n = 0;
    for (const auto &loop : m_loops) n += loop->nBlocks;
    return n;
}

int64_t CtiLoadClients::fewestBlocks() const
{
    // INT64_MAX serves only as the starting point for min; with no client array or no client, the
    // answer is 0.
    int64_t fewest = m_options.nClients > 0 && m_clients ? INT64_MAX : 0;
    for (int i = 0; m_clients && i < m_options.nClients; ++i)
        fewest = std::min(fewest, m_clients[i].nBlocks.load(std::memory_order_relaxed));
    return fewest;
}

int64_t CtiLoadClients::mostBlocks() const
{
    int64_t most = 0;
    for (int i = 0; m_clients && i < m_options.nClients; ++i)
        most = std::max(most, m_clients[i].nBlocks.load(std::memory_order_relaxed));
    return most;
}

// The reference is to m_delays, rebuilt on each call, so a caller may reorder it (PercentileMs
// does) without touching the loops' own lists.
std::vector<int64_t> &CtiLoadClients::delays()
{
    m_delays.clear();
    for (const auto &loop : m_loops)
        m_delays.insert(m_delays.end(), loop->vDelays.begin(), loop->vDelays.end());
    return m_delays;
}

// Per-client counts are not cleared, so fewestBlocks and mostBlocks keep counting from start().
void CtiLoadClients::resetCounts()
{
    for (const auto &loop : m_loops) {
        loop->nBlocks = 0;
        loop->vDelays.clear();
    }
}
