// NOTIFY command lines: From, To, NuoCmnd, NuoDest and NuoVar.
#include "NotifyCommandParser.h"

#include <QRegularExpression>

#include "TextUtil.h"

namespace
{

// Returns the piece at index trimmed, or an empty string when the line has fewer pieces, so a
// header line without a value yields an empty field instead of an out-of-range read.
QString Part(const QStringList &parts, int index)
{
    return index < parts.size() ? parts[index].trimmed() : QString();
}

}  // namespace

TNotifyCommand ParseNotifyCommand(const QString &sMsg, const QString &sAuthLogin)
{
    TNotifyCommand result;
    bool bFromOk = false;
    bool bToOk = false;
    bool bCommandFound = false;
    const QString sFromMark = QStringLiteral("FROM: \"NUO\" <SIP:");
    // The login is upper-cased to match the upper-cased line, and the trailing "@" keeps login
    // "200" from matching "TO: <SIP:2001@".
    const QString sToMark = QStringLiteral("TO: <SIP:") + sAuthLogin.toUpper() + QLatin1Char('@');
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = sMsg.split(lineEnd);
    for (const QString &line : lines) {
        const QString upper = line.toUpper();
        if (!bFromOk && upper.contains(sFromMark))
            bFromOk = true;
        if (!bToOk && upper.contains(sToMark))
            bToOk = true;
        if (!bCommandFound && upper.contains(QStringLiteral("NUOCMND:"))) {
            bCommandFound = true;
            // The value is the second ':'-separated piece, trimmed: "NuoCmnd: NuoConsoleDial"
            // gives "NuoConsoleDial".
            result.sCommand = Part(SplitDelimited(QLatin1Char(':'), line), 1);
        }
        if (!result.bDestFound && upper.contains(QStringLiteral("NUODEST:"))) {
            result.bDestFound = true;
            result.sDest = Part(SplitDelimited(QLatin1Char(':'), line), 1);
        }
        // "NUOVAR" matches NuoVar1, NuoVar2 and so on. A line missing its value still stores a
        // pair with an empty value, but only a line with at least three pieces (header, name,
        // value) sets bVariableFound.
        if (upper.contains(QStringLiteral("NUOVAR"))) {
            const QStringList parts = SplitDelimited(QLatin1Char(':'), line);
            if (result.vVariables.size() < NOTIFY_MAX_VARIABLES)
                result.vVariables << qMakePair(Part(parts, 1), Part(parts, 2));
            if (parts.size() >= 3)
                result.bVariableFound = true;
        }
    }
    // The destination and the variables are optional; only From, To and NuoCmnd decide acceptance.
    result.bAccepted = bFromOk && bToOk && bCommandFound;
    if (result.bAccepted && result.bDestFound && result.bVariableFound) {
        // Every stored pair is joined, including incomplete ones, which appear with an empty
        // value.
        for (const auto &pair : result.vVariables)
            result.sVariables += QLatin1Char('#') + pair.first + QLatin1Char('#') + pair.second;
    }
    return result;
}

TNotifyCommandKind NotifyCommandKind(const QString &sCommand)
{
    // The names are compared without regard to case, so "nuoconsoledial" is a Dial too.
    if (sCommand.compare(QStringLiteral("NuoConsoleLog"), Qt::CaseInsensitive) == 0)
        return TNotifyCommandKind::Log;
    if (sCommand.compare(QStringLiteral("NuoConsoleDial"), Qt::CaseInsensitive) == 0)
        return TNotifyCommandKind::Dial;
    if (sCommand.compare(QStringLiteral("NuoConsoleHangup"), Qt::CaseInsensitive) == 0)
        return TNotifyCommandKind::Hangup;
    return TNotifyCommandKind::None;
}

QString NotifyLogBalloonText(const TNotifyCommand &command)
{
    // sVariables is empty here unless ParseNotifyCommand built it, which leaves the NuoVar line
    // blank.
    return command.sCommand +
           QStringLiteral(" Command Received with Success... (Nothing To Do With This)\r\n") +
           QStringLiteral("NuoDest: ") + command.sDest + QStringLiteral("\r\n") +
           QStringLiteral("NuoVar: ") + command.sVariables;
}
