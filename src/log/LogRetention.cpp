// Log retention: the channels' own file names, dated in the name.
#include "LogRetention.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "Log.h"

QStringList RemoveOldLogFiles(const QString &folder, int keepDays, const QDate &today,
                              QStringList *failed)
{
    QStringList removed;
    // keepDays of 0 or less returns an empty list before the folder is read, so nothing is
    // removed.
    if (keepDays <= 0)
        return removed;
    // The pattern must match the whole name: one of the channel prefixes as alternatives, then a
    // yyyy-MM-dd date and ".log"; the date is capture 2.
    const QRegularExpression dated(QStringLiteral("^(%1)(\\d{4}-\\d{2}-\\d{2})\\.log$")
                                       .arg(LogFilePrefixes().join(QLatin1Char('|'))));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QRegularExpressionMatch match = dated.match(name);
        if (!match.hasMatch())
            continue;
        const QDate day = QDate::fromString(match.captured(2), QStringLiteral("yyyy-MM-dd"));
        // With keepDays 7, a file dated six days before today is kept and one dated seven days
        // before is removed; a future date gives a negative count and is kept, and an impossible
        // date such as month 13 is skipped.
        if (!day.isValid() || day.daysTo(today) < keepDays)
            continue;
        if (QFile::remove(dir.filePath(name)))
            removed << name;
        else if (failed)
            *failed << name;
    }
    return removed;
}
