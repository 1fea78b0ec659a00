// Tells what a host written as text is, with the C library.
#include "IpAddressText.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

struct TAddress {
    bool bValid = false;
    bool bLoopback = false;
};

TAddress Parse(const QString &sHost)
{
    TAddress address;
    const QString s = sHost.simplified();
    if (s.isEmpty() || s.contains(QLatin1Char(' ')))
        return address;  // inet_aton would read "1.2.3.4 junk" as an address
    if (s.contains(QLatin1Char(':'))) {
        // Every IPv6 address holds a colon; a zone ("%eth0") names no address.
        const QByteArray text = s.section(QLatin1Char('%'), 0, 0).toLatin1();
        in6_addr a6{};
        if (inet_pton(AF_INET6, text.constData(), &a6) != 1)
            return address;
        address.bValid = true;
        address.bLoopback = IN6_IS_ADDR_LOOPBACK(&a6) ||
                            (IN6_IS_ADDR_V4MAPPED(&a6) && a6.s6_addr[12] == 127);
        return address;
    }
    in_addr a4{};
    if (inet_aton(s.toLatin1().constData(), &a4) == 0)
        return address;
    address.bValid = true;
    address.bLoopback = (ntohl(a4.s_addr) >> 24) == 127;
    return address;
}

}  // namespace

bool IsIpAddress(const QString &sHost)
{
    return Parse(sHost).bValid;
}

bool IsLoopbackAddress(const QString &sHost)
{
    return Parse(sHost).bLoopback;
}
