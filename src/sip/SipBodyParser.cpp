// Readers of message-summary, DTMF INFO and sipfrag bodies.
#include "SipBodyParser.h"

#include <QList>
#include <QRegularExpression>

namespace {

// "2/8 (0/2)" or "2/8"
void ReadCounts(const QString &sValue, int &nNew, int &nOld, int &nNewUrgent, int &nOldUrgent)
{
    // Anchored only at the start, so trailing text is ignored: "2/8 (0/2)" captures 2, 8, 0 and 2,
    // while "2/8" captures only the first two groups.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d+)\\s*/\\s*(\\d+)(?:\\s*\\(\\s*(\\d+)\\s*/\\s*(\\d+)\\s*\\))?"));
    const QRegularExpressionMatch m = re.match(sValue);
    // Without a match, the caller's counts stay as they were, which is zero in a fresh summary.
    if (!m.hasMatch())
        return;
    nNew = m.captured(1).toInt();
    nOld = m.captured(2).toInt();
    // Without the parenthesised pair, group 3 is empty and the urgent counts keep their earlier
    // values.
    if (!m.captured(3).isEmpty()) {
        nNewUrgent = m.captured(3).toInt();
        nOldUrgent = m.captured(4).toInt();
    }
}

QString DigitOfEvent(int nEvent)
{
    // The event number indexes this string, so 10 gives "*", 11 gives "#" and 12 to 15 give "A" to
    // "D".
    static const char *const digits = "0123456789*#ABCD";
    if (nEvent < 0 || nEvent > 15)
        return QString();
    return QString(QLatin1Char(digits[nEvent]));
}

QString NormaliseDigit(const QString &sText)
{
    const QString s = sText.trimmed().toUpper();
    if (s.size() == 1 && QStringLiteral("0123456789*#ABCD").contains(s[0]))
        return s;
    bool bOk = false;
    const int n = s.toInt(&bOk);
    // Single digits were already returned above, so only 10 to 15 are mapped here: "10" becomes
    // "*", while "05" or "16" gives an empty string.
    if (bOk && n >= 10 && n <= 15)
        return DigitOfEvent(n);
    return QString();
}

}  // namespace

TMessageSummary ParseMessageSummary(const QByteArray &body)
{
    TMessageSummary summary;
    for (const QByteArray &raw : body.split('\n')) {
        const QString sLine = QString::fromUtf8(raw).trimmed();
        const int nColon = sLine.indexOf(QLatin1Char(':'));
        // Skips lines with no colon, and lines whose colon comes first and so have no header name.
        if (nColon <= 0)
            continue;
        const QString sName = sLine.left(nColon).trimmed().toLower();
        const QString sValue = sLine.mid(nColon + 1).trimmed();
        if (sName == QLatin1String("messages-waiting")) {
            // Only this header marks the summary valid; a body with just a Voice-Message line
            // fills in the counts but keeps bValid false.
            summary.bValid = true;
            summary.bIsMsgWaiting = sValue.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
        } else if (sName == QLatin1String("message-account")) {
            summary.sMsgAccount = sValue;
        } else if (sName == QLatin1String("voice-message")) {
            ReadCounts(sValue, summary.nNewMsgCount, summary.nOldMsgCount,
                       summary.nNewUrgentMsgCount, summary.nOldUrgentMsgCount);
        }
    }
    return summary;
}

QString ParseDtmfInfo(const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray type = contentType.trimmed().toLower();
    // Tested before the plain prefix below, which "application/dtmf-relay" also starts with.
    if (type.startsWith("application/dtmf-relay")) {
        for (const QByteArray &raw : body.split('\n')) {
            const QString sLine = QString::fromUtf8(raw).trimmed();
            const int nEq = sLine.indexOf(QLatin1Char('='));
            // The first Signal line wins; the name is matched case-insensitively and trimmed, so
            // "Signal = 5" also counts.
            if (nEq > 0 && sLine.left(nEq).trimmed().compare(QLatin1String("signal"),
                                                              Qt::CaseInsensitive) == 0)
                return NormaliseDigit(sLine.mid(nEq + 1));
        }
        return QString();
    }
    // The whole body is the digit, with surrounding blanks and line ends trimmed.
    if (type.startsWith("application/dtmf"))
        return NormaliseDigit(QString::fromUtf8(body));
    return QString();
}

TSipFragStatus ParseSipFrag(const QByteArray &body)
{
    TSipFragStatus status;
    // Only the first line, the status line, is read; any headers after it are ignored.
    const int nEnd = body.indexOf('\n');
    const QString sFirst = QString::fromUtf8(nEnd < 0 ? body : body.left(nEnd)).trimmed();
    // Needs exactly three digits after the version, and the rest becomes the reason: "SIP/2.0 486
    // Busy Here" gives 486 and "Busy Here".
    static const QRegularExpression re(QStringLiteral("^SIP/2\\.0\\s+(\\d{3})\\s*(.*)$"));
    const QRegularExpressionMatch m = re.match(sFirst);
    if (!m.hasMatch())
        return status;
    status.bValid = true;
    status.nStatusCode = m.captured(1).toInt();
    status.sReasonPhrase = m.captured(2).trimmed();
    return status;
}
