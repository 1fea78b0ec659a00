// Small steps the desktop tests share: the console's SIP port, a call
// dialled from the keyboard and answered, and the target of a REFER.
#pragma once

#include <QString>

#include "DesktopSession.h"

// The console's own SIP port, as configured by the session (0 when unknown).
inline int ConsolePort(DesktopSession &s)
{
    QString output;
    if (!s.Sandbox().Configure({"get", "main", "NETWORK", "SIPPort"}, &output))
        return 0;
    return output.trimmed().toInt();
}

// Dials a number from the keyboard and waits until the PBX answered.
inline bool CallUp(DesktopSession &s, const QString &number)
{
    if (!s.Focus() || !s.Type(number))
        return false;
    const DesktopMark mark = s.Now();
    return s.Key({QStringLiteral("Return")}) &&
           s.WaitForPeerRequest(QStringLiteral("INVITE"), number, mark) &&
           s.WaitForLog(QStringLiteral("State: STATE_INCALL"), mark);
}

// The REFER names the target in its Refer-To header.
inline bool ReferTo(const SipRequest &refer, const QString &target)
{
    for (const QString &line : refer.sText.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Refer-To:"), Qt::CaseInsensitive) ||
            line.startsWith(QStringLiteral("r:"), Qt::CaseInsensitive))
            return line.contains(QStringLiteral("sip:") + target + QLatin1Char('@'));
    }
    return false;
}
