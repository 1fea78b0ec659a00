// Parsing and formatting of configuration value texts.
#include "ConfigValueFormat.h"

#include <QRegularExpression>

#include <cmath>

bool TryParseConfigInteger(const QString &text, int *value)
{
    // Only an optional sign followed by digits passes, so "1.5", "0x10" and "" are rejected before
    // toInt is tried.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!decimal.match(t).hasMatch())
        return false;
    bool ok = false;
    // toInt fails on values outside the int range, such as "3000000000". Then false is returned
    // and *value is left unchanged.
    const int n = t.toInt(&ok, 10);
    if (!ok)
        return false;
    *value = n;
    return true;
}

bool TryParseConfigBoolean(const QString &text, bool *value)
{
    // Accepts forms like "-1", "2.", ".5" and "1e3"; any non-zero number means true, so the stored
    // "-1" reads as true.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    if (number.match(t).hasMatch()) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        // A text that parses to infinity or fails conversion is rejected instead of being treated
        // as non-zero.
        if (!ok || !std::isfinite(d))
            return false;
        *value = d != 0.0;
        return true;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    return false;
}

int ParseConfigInteger(const QString &text)
{
    int value = 0;
    if (!TryParseConfigInteger(text, &value))
        throw TConfigValueError(("'" + text + "' is not a valid integer value").toStdString());
    return value;
}

bool ParseConfigBoolean(const QString &text)
{
    bool value = false;
    if (!TryParseConfigBoolean(text, &value))
        throw TConfigValueError(("'" + text + "' is not a valid boolean value").toStdString());
    return value;
}

QString FormatConfigBoolean(bool value)
{
    // The reverse of TryParseConfigBoolean: "-1" parses back to true and "0" to false.
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

const QStringList &ConfigCodecNames()
{
    // Names are converted to and from enumerators by position in both directions, so each list's
    // order must equal its enumeration's order.
    static const QStringList names{
        QStringLiteral("GSM 6.10"),
        QStringLiteral("iLBC"),
        QStringLiteral("G711 A-LAW"),
        QStringLiteral("G711 U-LAW"),
        QStringLiteral("G729"),
        QString(),
    };
    return names;
}

const QStringList &ConfigQOSNames()
{
    static const QStringList names{
        QStringLiteral("None"),
        QStringLiteral("Lowest"),
        QStringLiteral("Lower"),
        QStringLiteral("Low"),
        QStringLiteral("High"),
        QStringLiteral("Higher"),
        QStringLiteral("Highest"),
    };
    return names;
}

const QStringList &ConfigDTMFNames()
{
    static const QStringList names{
        QStringLiteral("Force None"),
        QStringLiteral("Force Inband (Voice Based)"),
        QStringLiteral("Force Outband (RFC2833)"),
        QStringLiteral("Force SIP Info"),
    };
    return names;
}
