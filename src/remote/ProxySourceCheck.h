// Who may command the console: a request counts as the PBX's only when its
// source IP address is one the configured SIP proxies resolve to. The port
// is not compared (a PBX may send from another port than it listens on).
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// The host of a proxy setting: "pbx.example:5060" gives "pbx.example",
// "sip:10.0.0.5" gives "10.0.0.5", "[2001:db8::1]:5060" gives "2001:db8::1".
QString ProxyHost(const QString &sProxy);

// The addresses of every non-empty proxy setting (host names are looked up:
// this blocks, so call it off the UI thread). Unresolvable hosts add none.
QList<QHostAddress> ResolveProxyAddresses(const QStringList &vProxies);

// True when sSource (an IPv4 or IPv6 address, IPv4-mapped IPv6 allowed) is
// one of the addresses.
bool IsProxySourceAddress(const QString &sSource, const QList<QHostAddress> &vAddresses);
