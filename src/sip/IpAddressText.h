// Tells what a host written as text is (an IP address, a loopback one), with
// the C library: the engine needs no Qt Network, and no library it pulls in.
#pragma once

#include <QString>

// True when sHost is an IPv4 address (in any form inet_aton reads, "127.1"
// included) or an IPv6 one (a "%zone" allowed, no brackets): not a name.
bool IsIpAddress(const QString &sHost);

// True when sHost is an address of this machine's loopback: 127.0.0.0/8,
// ::1, or 127.0.0.0/8 mapped into IPv6 (::ffff:127.0.0.1).
bool IsLoopbackAddress(const QString &sHost);
