// Many CTI clients on one epoll loop.
#include "CtiLoadClients.h"

#include <QHostAddress>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Catalogue.h"
#include "CtiHandshake.h"
#include "CtiScript.h"
#include "SocketAddress.h"

struct CtiLoadClients::Client {
    int fd = -1;
    enum TState { HANDSHAKE, RUNNING, LOST } tState = HANDSHAKE;
    // The console's handshake step and the text kept since the last one.
    TMainSocketClientStateMachine_OPT tHandshake = MAIN_SOCKET_CLIENT_STATE_MACHINE_STARTING;
    QByteArray sInput;  // handshake text, then an unfinished block
    int64_t nBlocks = 0;
};

CtiLoadClients::CtiLoadClients(TCtiLoadOptions options) : m_options(std::move(options))
{
    // What a console configured with these lists asks for.
    m_request.sVersion = CatalogueText(Cat::VERSION);
    m_request.sQueues = QString::fromLatin1(m_options.sQueues);
    m_request.sPeers = QString::fromLatin1(m_options.sPeers);
    m_request.sParkinglotList = QString::fromLatin1(m_options.sParking);
}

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
    return CtiStampClockUs();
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
            if (c.tState == Client::HANDSHAKE)
                takeHandshake(c, std::string_view(buffer, size_t(n)));
            else if (c.tState == Client::RUNNING)
                c.sInput.append(buffer, int(n));
            if (c.tState == Client::LOST)
                return;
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
    if (c.tState == Client::RUNNING)
        takeBlocks(c, nowUs);
}

void CtiLoadClients::takeHandshake(Client &c, std::string_view chunk)
{
    // The server sends no event before the client's ready answer, so
    // nothing after a prompt is lost by the step.
    const TCtiHandshakeStep step = CtiHandshakeFeed(c.sInput, c.tHandshake, chunk, m_request);
    if (!step.bMatched)
        return;
    c.tHandshake = step.tNewState;
    const QByteArray answer = step.sAnswer.toLatin1();
    // A short answer to a local server: the socket buffer always takes it.
    if (::send(c.fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL) !=
        ssize_t(answer.size())) {
        lose(c);
        return;
    }
    if (c.tHandshake == MAIN_SOCKET_CLIENT_STATE_MACHINE_RUNNING) {
        c.tState = Client::RUNNING;
        c.sInput.clear();
        ++m_running;
    }
}

void CtiLoadClients::takeBlocks(Client &c, int64_t nowUs)
{
    int start = 0;
    for (int end; (end = c.sInput.indexOf("\r\n\r\n", start)) >= 0; start = end + 4) {
        ++c.nBlocks;
        ++m_blocks;
        const int64_t stamp = CtiBlockStampUs(
            std::string_view(c.sInput.constData() + start, size_t(end + 2 - start)));
        if (stamp >= 0)
            m_delays.push_back(nowUs - stamp);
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
