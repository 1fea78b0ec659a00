// Plain-socket helpers shared by nuo-ctimanager's serving threads and
// nuo-cti-load.
#pragma once

#include <QHostAddress>
#include <sys/socket.h>

// The socket address of an IPv4 or IPv6 address and port; false for
// anything else.
bool ToSocketAddress(const QHostAddress &host, quint16 port, sockaddr_storage *address,
                     socklen_t *length);

// The port of a socket address.
quint16 PortOf(const sockaddr_storage &address);

// Lifts the soft limit on open descriptors to the hard one, so that
// thousands of connections fit.
void RaiseDescriptorLimit();
