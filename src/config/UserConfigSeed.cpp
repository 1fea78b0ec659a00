// The per-user configuration files of a new operator, made before the
// start-up checks look for them.
#include "UserConfigSeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include "AppPaths.h"
#include "ConfigFileStore.h"
#include "ConfigSettings.h"
#include "Configuration.h"
#include "IniDocument.h"

namespace
{

// A name taken in the folder, even by a link to nothing: such a user is not new.
bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows a link and is false for a dangling one; isSymLink covers that
    // case.
    return info.exists() || info.isSymLink();
}

// The operator's copy of Config_Main.ht holds their password: never
// readable by others, whatever the administrator's copy allows.
bool copyAdminFile(int file, const QString &from, QString *error)
{
    // The content is copied byte for byte. The new file is made by WriteConfigFileOf rather than
    // by copying the administrator's file.
    if (!MakeConfigFileFolder(file, error))
        return false;
    const QString to = ConfigFilePath(file);
    QByteArray bytes;
    if (!ReadConfigFileBytes(from, &bytes, error))
        return false;
    return WriteConfigFileOf(file, to, bytes, error);
}

// The user's locale for messages, as the C library would choose it.
QString userLocale()
{
    // The first non-empty variable wins. For example, with LC_ALL unset and LANG=pt_BR.UTF-8 the
    // result is "pt_BR.UTF-8". With none set it is empty, which LanguageForLocale turns into US.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// The list key of a per-user file the administrator fills in, or nullptr.
const char *listKey(int file, const char **section)
{
    // Only the queue and extension files have a list. *section is set only when a key is returned.
    switch (file) {
    case CONFIG_FILE_QUEUES: *section = "QUEUE"; return "QUEUESLIST";
    case CONFIG_FILE_PEERS: *section = "PEER"; return "PEERSLIST";
    default: return nullptr;
    }
}

QString listValue(const QString &path, const char *section, const char *key)
{
    QByteArray bytes;
    if (!ReadConfigFileBytes(path, &bytes))
        return QString();
    // An unreadable file, a missing key and a value of blanks all give an empty text.
    return IniReadValue(ParseIniDocument(bytes), QLatin1String(section), QLatin1String(key))
        .value_or(QString())
        .trimmed();
}

// Empty lists of a user who started before the administrator filled them in.
void refreshEmptyLists(TUserConfigSeed &seed)
{
    for (int file = 0; file < CONFIG_FILE_COUNT; ++file) {
        const char *section = nullptr;
        const char *key = listKey(file, &section);
        if (!key)
            continue;
        const QString admin = seed.sAdminFolder + ConfigFileName(file);
        // A copy is made only when the user's list is empty and the administrator's is not. For
        // example, an empty PEERSLIST against the administrator's "201,202" replaces the user's
        // whole file, other keys included.
        if (!listValue(ConfigFilePath(file), section, key).isEmpty() ||
            listValue(admin, section, key).isEmpty())
            continue;
        QString error;
        // A failure does not stop the loop; sError keeps the last one.
        if (copyAdminFile(file, admin, &error))
            seed.vRefreshed << ConfigFileName(file);
        else
            seed.sError = error;
    }
}

}  // namespace

QString LanguageForLocale(const QString &locale)
{
    // "pt_BR.UTF-8" gives "pt" and so BR, "ES" gives "es" and so ES, and "C" or an empty locale
    // gives US.
    const QString language = locale.left(2).toLower();
    if (language == QLatin1String("pt"))
        return QStringLiteral("BR");
    if (language == QLatin1String("es"))
        return QStringLiteral("ES");
    return QStringLiteral("US");
}

TUserConfigSeed SeedNewUserConfig()
{
    TUserConfigSeed seed;
    seed.sUserFolder = ConfigFileFolder(CONFIG_FILE_MAIN);
    seed.sAdminFolder = AdminConfigFolder();
    QVector<int> files;
    for (int file = 0; file < CONFIG_FILE_COUNT; ++file) {
        if (!IsUserConfigFile(file))
            continue;
        // The first taken name ends the scan. Nothing is made then; at most the empty lists are
        // refreshed.
        if (nameTaken(ConfigFilePath(file))) {
            // Only when all are there: a missing one is reported, never made.
            bool all = true;
            for (int other = 0; other < CONFIG_FILE_COUNT; ++other)
                all = all && (!IsUserConfigFile(other) || nameTaken(ConfigFilePath(other)));
            if (all)
                refreshEmptyLists(seed);
            return seed;
        }
        files.append(file);
    }
    // Reached only when no per-user name is taken at all.
    seed.bNewUser = true;

    QStringList made;
    for (int file : files) {
        const QString name = ConfigFileName(file);
        const QString admin = seed.sAdminFolder + name;
        // Each file picks its own source, so one set can mix copies and defaults.
        const bool fromAdmin = QFileInfo::exists(admin);
        QString error;
        bool ok = fromAdmin ? copyAdminFile(file, admin, &error)
                            : ProvisionConfigDefaults(file, nullptr, &error);
        // Only a main file written at its defaults gets the locale's language; a copied one keeps
        // the administrator's.
        if (ok && !fromAdmin && file == CONFIG_FILE_MAIN) {
            seed.sLanguage = LanguageForLocale(userLocale());
            ok = WriteConfigValues(file, false,
                                   {{QStringLiteral("PANEL"), QStringLiteral("LANGUAGE"),
                                     seed.sLanguage}},
                                   &error);
        }
        // Removes every file finished earlier in this call. The file that failed was never added
        // to made.
        if (!ok) {
            // Half a set would read as lost files at every later start.
            for (const QString &path : made) QFile::remove(path);
            seed.vFromAdmin.clear();
            seed.vFromDefaults.clear();
            seed.sError =
                error.isEmpty() ? QStringLiteral("cannot write ") + ConfigFilePath(file) : error;
            return seed;
        }
        // A file is recorded only after everything for it succeeded, so the lists name only files
        // that were kept.
        made << ConfigFilePath(file);
        (fromAdmin ? seed.vFromAdmin : seed.vFromDefaults) << name;
    }
    return seed;
}

QString DescribeUserConfigSeed(const TUserConfigSeed &seed)
{
    // When some lists were refreshed and another failed, only the refresh is described.
    if (!seed.bNewUser && !seed.vRefreshed.isEmpty())
        return seed.vRefreshed.join(QStringLiteral(", ")) +
               QStringLiteral(" replaced by the administrator's copies in ") + seed.sAdminFolder +
               QStringLiteral(" (their lists were empty)");
    if (!seed.bNewUser && !seed.sError.isEmpty())
        return QStringLiteral("The administrator's lists could not be copied to ") +
               seed.sUserFolder + QStringLiteral(": ") + seed.sError;
    if (!seed.bNewUser)
        return QString();
    if (!seed.sError.isEmpty())
        return QStringLiteral("Settings of a new user could not be created in ") +
               seed.sUserFolder + QStringLiteral(": ") + seed.sError;
    // The result looks like "A, B copied from F; C with default values (language BR from the
    // locale)".
    QStringList parts;
    const QString separator = QStringLiteral(", ");
    if (!seed.vFromAdmin.isEmpty())
        parts << seed.vFromAdmin.join(separator) + QStringLiteral(" copied from ") +
                     seed.sAdminFolder;
    if (!seed.vFromDefaults.isEmpty())
        parts << seed.vFromDefaults.join(separator) + QStringLiteral(" with default values") +
                     (seed.sLanguage.isEmpty() ? QString()
                                               : QStringLiteral(" (language ") + seed.sLanguage +
                                                     QStringLiteral(" from the locale)"));
    return QStringLiteral("Settings of a new user created in ") + seed.sUserFolder +
           QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}
