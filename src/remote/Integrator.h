// The call integrator: on every answered call the caller's text goes to a
// CRM or ticket system on this computer, written to a file (TXT), given to a
// program as its one argument (EXE) or appended to a URL (URL). A short-lived
// worker thread does it, so a slow target never delays the answer.
#pragma once

#include <QString>

// Methods of MyConfigIntegratorInfo.nMethod.
constexpr int INTEGRATOR_TXT = 0;
constexpr int INTEGRATOR_EXE = 1;
constexpr int INTEGRATOR_URL = 2;

// Every "#" of the text replaced by sSeparator1, then every ":" by
// sSeparator2 (an empty separator deletes the character).
QString ApplyIntegratorSeparators(const QString &sText, const QString &sSeparator1,
                                  const QString &sSeparator2);

// The text for the URL method: every piece of the caller's text between
// "#" and ":" percent-encoded (RFC 3986: all but letters, digits and
// "-._~"), joined by the separators as configured, so an administrator may
// use query syntax such as "&name=" as a separator. A separator left at
// its own character ("#", ":") is part of the caller's text and encoded.
QString IntegratorUrlText(const QString &sText, const QString &sSeparator1,
                          const QString &sSeparator2);

// Hands the text to the configured target (MyConfigFeaturesInfo's
// integrator settings) on a worker thread. True when the integrator is off,
// the trimmed text is empty or the worker started; False only when the
// worker could not be started. A failure of the worker shows message 3002
// on the UI thread.
bool Integrator(const QString &sText);

// The worker's single action. TXT: the folder is created and the file
// overwritten with the text and CR LF in Windows-1252; False when that
// fails. EXE: the program (path kept with "/") starts with the text as its
// one argument, never through a shell. URL: target + text goes to the
// desktop's default handler. Whether a program or URL opens is not checked.
bool RunIntegratorAction(int nMethod, const QString &sTarget, const QString &sText);
