// UDP bind probe used before handing a port to the SIP or media stack.
#include "UdpPortProbe.h"

#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

bool CanBindUdp(const QString &sIP, int nPort)
{
    // Out-of-range ports fail before any socket is made.
    if (nPort <= 0 || nPort > 65535)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(nPort));
    if (sIP.isEmpty() || sIP == QLatin1String("*")) {
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (::inet_pton(AF_INET, sIP.toLatin1().constData(), &addr.sin_addr) != 1) {
        ::close(fd);
        return false;
    }
    // The socket is closed whatever bind returned, so the port is only reported as bindable, never
    // held.
    const bool bOk = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bOk;
}

int FindFreeUdpPort(const QString &sIP, int nSpan)
{
    for (int nTry = 0; nTry < 500; ++nTry) {
        // bounded(12000) gives 0 to 11999, so picks run from 20000 to 43998 in steps of 2.
        const int nPort = 20000 + 2 * int(QRandomGenerator::global()->bounded(12000));
        bool bFree = true;
        // Stops at the first port of the run that cannot be bound; with nSpan 2 it checks nPort
        // and nPort + 1.
        for (int i = 0; i < nSpan && bFree; ++i)
            bFree = CanBindUdp(sIP, nPort + i);
        if (bFree)
            return nPort;
    }
    return 0;
}
