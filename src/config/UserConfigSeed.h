// A new operator's settings: the per-user configuration files made at the
// first start, from the administrator's copies or with every key at its
// default.
#pragma once

#include <QString>
#include <QStringList>

// What SeedNewUserConfig did.
struct TUserConfigSeed {
    QString sUserFolder;        // where the per-user files are (ends in "/")
    QString sAdminFolder;       // where the administrator's copies are looked for
    bool bNewUser = false;      // the per-user folder held none of the files
    QStringList vFromAdmin;     // names of the files copied from sAdminFolder
    QStringList vFromDefaults;  // names of the files written at their defaults
    QString sLanguage;          // PANEL LANGUAGE written from the locale, if any
    QStringList vRefreshed;     // empty lists replaced by the administrator's copies
    QString sError;             // why they could not be made (none was left behind)
};

// When the per-user folder holds none of the per-user configuration files,
// makes each of them: a copy of the administrator's file of the same name in
// AdminConfigFolder() when there is one, otherwise every key at its default
// (as `nuoconsole-config init` writes it). A folder holding any of them is
// left alone: a file missing there is a fault the start-up checks report.
// On failure the files this call made are removed again (the next start
// tries anew) and sError says why. A Config_Main.ht written at its defaults
// gets the language of the user's locale (LC_ALL, LC_MESSAGES, LANG: pt gives
// BR, es gives ES, anything else US).
// A user who is not new and whose queue or extension list is still empty
// gets the administrator's copy of that file once the administrator has
// filled the list in (the console never writes these files itself).
// The cipher must be started.
TUserConfigSeed SeedNewUserConfig();

// The PANEL LANGUAGE value for a locale name such as "pt_BR.UTF-8".
QString LanguageForLocale(const QString &locale);

// The log line telling what SeedNewUserConfig made and from where, or why it
// failed; empty when the user was not new.
QString DescribeUserConfigSeed(const TUserConfigSeed &seed);
