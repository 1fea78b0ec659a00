// Source-address check of requests that command the console.
#include "ProxySourceCheck.h"

#include <QHostInfo>

QString ProxyHost(const QString &sProxy)
{
    QString sHost = sProxy.trimmed();
    if (sHost.startsWith(QStringLiteral("sips:"), Qt::CaseInsensitive))
        sHost = sHost.mid(5);
    else if (sHost.startsWith(QStringLiteral("sip:"), Qt::CaseInsensitive))
        sHost = sHost.mid(4);
    // Everything up to the last "@" is the user part and is dropped.
    const int nAt = int(sHost.lastIndexOf(QLatin1Char('@')));
    if (nAt >= 0)
        sHost = sHost.mid(nAt + 1);
    for (QChar end : {QLatin1Char(';'), QLatin1Char('/'), QLatin1Char('>')}) {
        const int n = int(sHost.indexOf(end));
        if (n >= 0)
            sHost = sHost.left(n);
    }
    if (sHost.startsWith(QLatin1Char('['))) {
        const int nClose = int(sHost.indexOf(QLatin1Char(']')));
        // An opening bracket without a closing one gives an empty host, which
        // ResolveProxyAddresses skips.
        return nClose > 0 ? sHost.mid(1, nClose - 1) : QString();
    }
    // More than one colon without brackets: a bare IPv6 address.
    if (sHost.count(QLatin1Char(':')) > 1)
        return sHost;
    // A single colon separates the port, and the text before it is kept; a host without a colon is
    // kept whole.
    return sHost.section(QLatin1Char(':'), 0, 0).trimmed();
}

QList<QHostAddress> ResolveProxyAddresses(const QStringList &vProxies)
{
    QList<QHostAddress> addresses;
    for (const QString &sProxy : vProxies) {
        const QString sHost = ProxyHost(sProxy);
        if (sHost.isEmpty())
            continue;
        QHostAddress literal;
        // Literal addresses are taken as they are, without a lookup.
        if (literal.setAddress(sHost)) {
            addresses << literal;
            continue;
        }
        // QHostInfo::fromName blocks until the lookup ends; a failed lookup adds no address.
        const QHostInfo info = QHostInfo::fromName(sHost);
        if (info.error() == QHostInfo::NoError)
            addresses += info.addresses();
    }
    return addresses;
}

bool IsProxySourceAddress(const QString &sSource, const QList<QHostAddress> &vAddresses)
{
    // The source must be a literal address; an empty or non-address text gives a null address and
    // so false.
    const QHostAddress source(sSource.trimmed());
    if (source.isNull())
        return false;
    for (const QHostAddress &address : vAddresses) {
        if (source.isEqual(address, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}
