// tel:/callto: dial requests.
#include "DialRequest.h"

#include "Records.h"
#include "TextUtil.h"

namespace {
TDialRequestHooks g_hooks;
const QString kTelPrefix = QStringLiteral("dial_string=tel:");
const QString kCalltoPrefix = QStringLiteral("dial_string=callto:");
}  // namespace

void SetDialRequestHooks(const TDialRequestHooks &hooks)
{
    g_hooks = hooks;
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

bool ProcessDialRequest(const QString &argument, bool bIgnore)
{
    try {
        if (bIgnore || !MyConfigInfo.bEnableTelURLRequest)
            return true;
        const QString numberText = DialRequestNumberText(argument);
        if (numberText.trimmed().isEmpty())
            return true;
        if (g_hooks.BringForward)
            g_hooks.BringForward();
        const QString number = FilterDialDigits(MyConfigInfo.sTelURLDialPrefix + numberText);
        if (g_hooks.Dial)
            g_hooks.Dial(number);
        return true;
    } catch (...) {
        return false;
    }
}
