// How people are named on screen.
#include "CallerText.h"

namespace
{

// Each non-printable character (tab, newline, other controls) becomes a space, then simplified()
// trims the ends and collapses runs, e.g. "Ana\t\tLima\n" -> "Ana Lima".
QString CleanName(const QString &sName)
{
    QString sClean;
    sClean.reserve(sName.size());
    for (const QChar c : sName)
        sClean.append(c.isPrint() ? c : QLatin1Char(' '));
    return sClean.simplified();
}

}  // namespace

QString CallerText(const QString &sName, const QString &sNumber)
{
    const QString sCleanName = CleanName(sName);
    const QString sCleanNumber = CleanName(sNumber);
    // The check compares cleaned forms, so a name equal to the number shows once. An empty name
    // falls back to the number, which may itself be empty.
    if (sCleanName.isEmpty() || sCleanName == sCleanNumber)
        return sCleanNumber;
    if (sCleanNumber.isEmpty())
        return sCleanName;
    return sCleanName + QLatin1Char(' ') + sCleanNumber;
}

QString OperatorText(const QString &sLogin, const QString &sDisplayName)
{
    const QString sLoginText = sLogin.trimmed();
    const QString sName = CleanName(sDisplayName);
    if (sLoginText.isEmpty())
        return sName;
    return (QStringLiteral("(") + sLoginText + QStringLiteral(") ") + sName).trimmed();
}
