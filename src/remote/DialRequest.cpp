// tel:/callto: dial requests.
#include "DialRequest.h"

#include <QUrl>

#include "Log.h"
#include "Records.h"
#include "TextUtil.h"

namespace {
// SetDialRequestHooks copies the hooks in; ProcessDialRequest skips any hook that is unset.
TDialRequestHooks g_hooks;
const QString kTelPrefix = QStringLiteral("dial_string=tel:");
const QString kCalltoPrefix = QStringLiteral("dial_string=callto:");
}  // namespace

void SetDialRequestHooks(const TDialRequestHooks &hooks)
{
    g_hooks = hooks;
}

bool IsDialRequestArgument(const QString &argument)
{
    return argument.contains(kTelPrefix) || argument.contains(kCalltoPrefix);
}

QString DialRequestNumberText(const QString &argument)
{
    // The prefix is taken to stand at the start: its length is cut off.
    if (argument.contains(kTelPrefix))
        return argument.mid(kTelPrefix.size());
    if (argument.contains(kCalltoPrefix))
        return argument.mid(kCalltoPrefix.size());
    return QString();
}

std::optional<QString> DialRequestNumber(const QString &numberText)
{
    // ";ext=3", ";phone-context=..." are parameters of the link, not digits.
    const QString number =
        QUrl::fromPercentEncoding(numberText.section(QLatin1Char(';'), 0, 0).toUtf8());
    // A single control character, including one decoded from an escape such as %0A, rejects the
    // whole number.
    for (const QChar c : number) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    return number;
}

bool ProcessDialRequest(const QString &argument, bool bIgnore)
{
    try {
        if (bIgnore || !MyConfigInfo.bEnableTelURLRequest)
            return true;
        const QString numberText = DialRequestNumberText(argument);
        // A blank number text counts as handled: true, with no dial and no log line.
        if (numberText.trimmed().isEmpty())
            return true;
        const std::optional<QString> linkNumber = DialRequestNumber(numberText);
        if (!linkNumber) {
            WriteLog(QStringLiteral("ProcessDialRequest"), LOG_APP,
                     QStringLiteral("A dial request was refused: its number holds control "
                                    "characters."),
                     LOG_WARNING);
            return true;
        }
        // The window is brought forward before the dial; FilterDialDigits then receives the
        // configured prefix joined with the decoded number.
        if (g_hooks.BringForward)
            g_hooks.BringForward();
        const QString number = FilterDialDigits(MyConfigInfo.sTelURLDialPrefix + *linkNumber);
        if (g_hooks.Dial)
            g_hooks.Dial(number);
        return true;
    } catch (...) {
        return false;
    }
}
