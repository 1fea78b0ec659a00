// Choice of the operator language from the configuration, made once at start-up.
#include "LanguageSelection.h"

#include "Log.h"
#include "Records.h"

#include <exception>

namespace {
// One source name for both the normal line and the error line, so every log entry of the language
// choice is filed under the same source.
const QString kLogSource = QStringLiteral("TValidate.Create");
}

// The position of the matching code becomes the index. For example, "US" matches at i = 1 and
// gives index 1 with the text "Set Default Language to US.". The comparison is exact, so "us" or "
// US" falls through to the BR fallback.
TLanguageChoice ChooseLanguage(const QString &sLanguage)
{
    static const char *const kCodes[] = {"BR", "US", "ES"};
    for (int i = 0; i < 3; ++i) {
        if (sLanguage == QLatin1String(kCodes[i]))
            return {sLanguage, i, LOG_VERBOSE,
                    QStringLiteral("Set Default Language to ") + sLanguage + QStringLiteral(".")};
    }
    return {QStringLiteral("BR"), 0, LOG_WARNING,
            QStringLiteral("Error Reading Config Language, Set Default to BR.")};
}

bool SelectLanguage()
{
    try {
        // The choice is logged before any state changes, so if logging throws, the catch returns
        // false and leaves the language unchanged.
        const TLanguageChoice choice = ChooseLanguage(MyConfigInfo.sLanguage);
        WriteLog(kLogSource, LOG_VALIDATE, choice.sLogText, choice.nLogLevel);
        // For an unknown code this writes "BR" back into the configuration, so later readers see
        // the corrected code.
        MyConfigInfo.sLanguage = choice.sLanguage;
        nLanguageIndex = choice.nIndex;
        return true;
    } catch (const std::exception &e) {
        LogOperationError(kLogSource, LOG_VALIDATE, QString::fromLocal8Bit(e.what()),
                          QStringLiteral("SelectLanguage"));
        return false;
    }
}

namespace LanguageSelection {
int GetLanguage(int /*nPanel*/)
{
    // Every panel gets the same index, set by SelectLanguage.
    return nLanguageIndex;
}
}  // namespace LanguageSelection
