// Many CTI clients on one epoll loop.
#include "CtiLoadClients.h"

#include <QHostAddress>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "SocketAddress.h"

namespace
{

constexpr char kStampTag[] = "UserEvent: NuoStamp\r\n";
constexpr char kStampField[] = "\r\nStamp: ";

}  // namespace

struct CtiLoadClients::Client {
    int fd = -1;
    enum TState { HANDSHAKE, RUNNING, LOST } tState = HANDSHAKE;
    QByteArray sInput;  // an unfinished line or block
    int64_t nBlocks = 0;
};

CtiLoadClients::CtiLoadClients(TCtiLoadOptions options) : m_options(std::move(options)) {}

CtiLoadClients::~CtiLoadClients()
{
    for (Client &c : m_clients)
        if (c.fd >= 0)
            ::close(c.fd);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

int64_t CtiLoadClients::NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CtiLoadClients::start(QString *error)
{
    sockaddr_storage address;
    socklen_t length;
    if (!ToSocketAddress(QHostAddress(m_options.sHost), m_options.nPort, &address, &length)) {
        *error = QStringLiteral("not an IP address: ") + m_options.sHost;
        return false;
    }
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_clients.resize(size_t(m_options.nClients));
    for (size_t i = 0; i < m_clients.size(); ++i) {
        Client &c = m_clients[i];
        c.fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c.fd < 0) {
            *error = QStringLiteral("client %1: %2").arg(i + 1).arg(
                QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (::connect(c.fd, reinterpret_cast<sockaddr *>(&address), length) != 0 &&
            errno != EINPROGRESS) {
            *error = QStringLiteral("client %1: %2").arg(i + 1).arg(
                QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u64 = i;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, c.fd, &event);
    }
    return true;
}

bool CtiLoadClients::turn(int64_t deadlineUs)
{
    const int64_t now = NowUs();
    if (now >= deadlineUs)
        return false;
    epoll_event events[512];
    const int timeoutMs = int(std::min<int64_t>((deadlineUs - now + 999) / 1000, 100));
    const int n = epoll_wait(m_epoll, events, 512, timeoutMs);
    if (n <= 0)
        return n == 0 || errno == EINTR;
    const int64_t arrived = NowUs();
    for (int i = 0; i < n; ++i) readFrom(m_clients[events[i].data.u64], arrived);
    return true;
}

void CtiLoadClients::readFrom(Client &c, int64_t nowUs)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.sInput.append(buffer, int(n));
            if (n < ssize_t(sizeof buffer))
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            lose(c);
            return;
        }
        break;
    }
    if (c.tState == Client::HANDSHAKE) {
        int end;
        while (c.tState == Client::HANDSHAKE && (end = c.sInput.indexOf('\n')) >= 0) {
            QByteArray line = c.sInput.left(end);
            c.sInput.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            takeHandshakeLine(c, line);
        }
    }
    if (c.tState == Client::RUNNING)
        takeBlocks(c, nowUs);
}

void CtiLoadClients::takeHandshakeLine(Client &c, const QByteArray &line)
{
    QByteArray reply;
    if (line.startsWith("Welcome to CTIManager"))
        reply = "MyAppID: SocketClientTest\r\n";
    else if (line == "Token:  ?")
        reply = "MyAppToken: nuo-cti-load\r\n";
    else if (line == "QueueInfo:  ?")
        reply = "GetQueueInfo: (" + m_options.sQueues + ")\r\n";
    else if (line == "PeerInfo:  ?")
        reply = "GetPeerInfo: (" + m_options.sPeers + ")\r\n";
    else if (line == "FeatureParkInfo:  ?")
        reply = "GetFeatureParkInfo: (" + m_options.sParking + ")\r\n";
    else if (line == "Server is ready and up!") {
        reply = "Server is ready and up!\r\n";
        c.tState = Client::RUNNING;
        ++m_running;
    }
    // A short answer to a local server: the socket buffer always takes it.
    if (!reply.isEmpty() && ::send(c.fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL) !=
                                ssize_t(reply.size()))
        lose(c);
}

void CtiLoadClients::takeBlocks(Client &c, int64_t nowUs)
{
    int start = 0;
    for (int end; (end = c.sInput.indexOf("\r\n\r\n", start)) >= 0; start = end + 4) {
        ++c.nBlocks;
        ++m_blocks;
        const char *block = c.sInput.constData() + start;
        const int size = end - start;
        const char *tag = static_cast<const char *>(
            memmem(block, size_t(size), kStampTag, sizeof kStampTag - 1));
        if (!tag)
            continue;
        const char *field = static_cast<const char *>(
            memmem(block, size_t(size) + 2, kStampField, sizeof kStampField - 1));
        if (field)
            m_delays.push_back(nowUs - std::strtoll(field + sizeof kStampField - 1, nullptr, 10));
    }
    c.sInput.remove(0, start);
}

void CtiLoadClients::lose(Client &c)
{
    if (c.tState == Client::LOST)
        return;
    if (c.tState == Client::RUNNING)
        --m_running;
    c.tState = Client::LOST;
    ++m_lost;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    ::close(c.fd);
    c.fd = -1;
}

int64_t CtiLoadClients::fewestBlocks() const
{
    int64_t fewest = m_clients.empty() ? 0 : INT64_MAX;
    for (const Client &c : m_clients) fewest = std::min(fewest, c.nBlocks);
    return fewest;
}

int64_t CtiLoadClients::mostBlocks() const
{
    int64_t most = 0;
    for (const Client &c : m_clients) most = std::max(most, c.nBlocks);
    return most;
}

void CtiLoadClients::resetCounts()
{
    m_blocks = 0;
    m_delays.clear();
}
