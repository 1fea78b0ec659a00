// Plain-socket helpers.
#include "SocketAddress.h"

#include <cstring>
#include <netinet/in.h>
#include <sys/resource.h>

// The storage is zeroed first, so fields that are not set here, such as the IPv6 flow info and
// scope id, are zero; a null or other non-IP address gives false and leaves the storage zeroed.
bool ToSocketAddress(const QHostAddress &host, quint16 port, sockaddr_storage *address,
                     socklen_t *length)
{
    *address = sockaddr_storage{};
    if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto &in6 = reinterpret_cast<sockaddr_in6 &>(*address);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = host.toIPv6Address();
        std::memcpy(&in6.sin6_addr, bytes.c, sizeof bytes.c);
        *length = sizeof in6;
        return true;
    }
    if (host.protocol() == QAbstractSocket::IPv4Protocol) {
        auto &in4 = reinterpret_cast<sockaddr_in &>(*address);
        in4.sin_family = AF_INET;
        in4.sin_port = htons(port);
        // toIPv4Address is in host byte order, hence htonl.
        in4.sin_addr.s_addr = htonl(host.toIPv4Address());
        *length = sizeof in4;
        return true;
    }
    return false;
}

// Any family other than AF_INET6 is read as IPv4.
quint16 PortOf(const sockaddr_storage &address)
{
    return address.ss_family == AF_INET6
               ? ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port)
               : ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
}

// Failures are ignored: the process keeps its current limit, and nothing changes when the soft
// limit already equals the hard one.
void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}
