// A SIP request written by hand, as a flood or a ping sends it over a plain
// UDP socket: from 127.0.0.1:nFromPort to user 2001 at 127.0.0.1:nToPort,
// numbered n (branch, tag and Call-ID differ for every n).
#pragma once

#include <QByteArray>
#include <QString>

inline QByteArray RawSipRequest(const QString &method, int nToPort, int nFromPort, int n,
                                const QString &headers)
{
    const QString text =
        method + QStringLiteral(" sip:2001@127.0.0.1:%1 SIP/2.0\r\n").arg(nToPort) +
        QStringLiteral("Via: SIP/2.0/UDP 127.0.0.1:%1;branch=z9hG4bK-flood-%2\r\n")
            .arg(nFromPort)
            .arg(n) +
        QStringLiteral("Max-Forwards: 70\r\n") +
        QStringLiteral("From: \"Nuo\" <sip:nuo@127.0.0.1>;tag=f%1\r\n").arg(n) +
        QStringLiteral("To: <sip:2001@127.0.0.1>\r\n") +
        QStringLiteral("Call-ID: flood-%1-%2@127.0.0.1\r\n").arg(method).arg(n) +
        QStringLiteral("CSeq: 1 %1\r\n").arg(method) + headers +
        QStringLiteral("Content-Length: 0\r\n\r\n");
    return text.toUtf8();
}
