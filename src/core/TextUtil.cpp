// Shared text helpers.
#include "TextUtil.h"

#include <QRegularExpression>

#include <cmath>

QStringList SplitDelimited(QChar delimiter, const QString &text)
{
    return text.split(delimiter, Qt::KeepEmptyParts);
}

int TimeTextToSeconds(const QString &text)
{
    // For example, "01:02:03" gives 3600 + 120 + 3 = 3723. Two or four parts, a non-number or a
    // negative part all give 0.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return 0;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok || values[i] < 0)
            return 0;
    }
    // Minutes and seconds are held to 59 but hours are not, so "100:00:00" gives 360000.
    if (values[1] > 59 || values[2] > 59)
        return 0;
    return values[0] * 3600 + values[1] * 60 + values[2];
}

QString FilterDialDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') ||
            c == QLatin1Char('#'))
            out += c;
    }
    return out;
}

bool TextToBool(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("Y") || t == QLatin1String("YES") || t == QLatin1String("TRUE") ||
           t == QLatin1String("1") || t == QLatin1String("S") || t == QLatin1String("SIM");
}

int RoundHalfEven(double x)
{
    // The default floating-point rounding mode is to nearest, ties to even.
    return static_cast<int>(std::nearbyint(x));
}

QString FitTextToWidth(const QString &text, int width)
{
    if (width < 20)
        return QStringLiteral("?");
    // Example: for width 100 and a 20-character text, 100 < 140, so the text keeps
    // RoundHalfEven(88 / 7 = 12.57) = 13 characters plus "...".
    if (width < 7 * text.size())
        return text.left(RoundHalfEven((width - 12) / 7.0)) + QStringLiteral("...");
    return text;
}

QString NormalisedFingerprint(const QString &text)
{
    QString digits = text.trimmed();
    // Colons and whitespace anywhere are dropped before the length test, so only the hex digits
    // themselves are counted against 64.
    digits.remove(QRegularExpression(QStringLiteral("[:\\s]")));
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!hex.match(digits).hasMatch())
        return QString();
    // The hex is turned into bytes and back with ':' between byte pairs, then upper-cased.
    // Thirty-two bytes come back as 64 digits and 31 colons, 95 characters.
    return QString::fromLatin1(QByteArray::fromHex(digits.toLatin1()).toHex(':').toUpper());
}
