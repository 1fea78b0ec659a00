// Placeholder until the writer threads land: lines are dropped.
#include "Log.h"

#include "Records.h"

bool StartLogging() { return true; }

void WriteLog(const QString &, int, const QString &, int) {}

void LogOperationError(const QString &source, int kind, const QString &message,
                       const QString &operation)
{
    WriteLog(source, kind,
             QStringLiteral("Error: ") + message + QStringLiteral(" during ") + operation +
                 QStringLiteral(" Process."),
             LOG_ERROR);
}

QString NormalizeLogText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\t'), QLatin1Char(' '));
    while (out.contains(QLatin1String("  ")))
        out.replace(QLatin1String("  "), QLatin1String(" "));
    return out;
}

QString GetLogDirectory()
{
    return MyAppInfo.sAppFilePath + QStringLiteral("Log");
}
