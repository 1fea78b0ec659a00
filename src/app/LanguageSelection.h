// Choice of the operator language from the configuration, made once at start-up.
#pragma once

#include <QString>

// What the configured language code resolves to, and the line that records it.
struct TLanguageChoice {
    QString sLanguage;  // the code kept in MyConfigInfo.sLanguage: "BR", "US" or "ES"
    int nIndex = 0;     // catalogue variant: 0 Portuguese, 1 English, 2 Spanish
    int nLogLevel = 0;  // LOG_WARNING for an unknown code, LOG_VERBOSE otherwise
    QString sLogText;
};

// Resolves a configured code; only "BR", "US" and "ES" in exactly that
// spelling are known, anything else falls back to Portuguese.
TLanguageChoice ChooseLanguage(const QString &sLanguage);

// Runs right after the configuration has been read: sets nLanguageIndex
// (and corrects MyConfigInfo.sLanguage when it is unknown) and logs the
// choice under "TValidate.Create". False only on an unexpected error.
bool SelectLanguage();

namespace LanguageSelection {
// The current language index; nPanel is not used.
int GetLanguage(int nPanel);
}  // namespace LanguageSelection
