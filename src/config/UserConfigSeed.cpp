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

namespace
{

// A name taken in the folder, even by a link to nothing: such a user is not new.
bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool copyAdminFile(const QString &from, const QString &to, QString *error)
{
    const QString folder = QFileInfo(to).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder ") + folder;
        return false;
    }
    QByteArray bytes;
    return ReadConfigFileBytes(from, &bytes, error) && WriteConfigFileAtomically(to, bytes, error);
}

}  // namespace

TUserConfigSeed SeedNewUserConfig()
{
    TUserConfigSeed seed;
    seed.sUserFolder = ConfigFileFolder(CONFIG_FILE_MAIN);
    seed.sAdminFolder = AdminConfigFolder();
    QVector<int> files;
    for (int file = 0; file < CONFIG_FILE_COUNT; ++file) {
        if (!IsUserConfigFile(file))
            continue;
        if (nameTaken(ConfigFilePath(file)))
            return seed;
        files.append(file);
    }
    seed.bNewUser = true;

    QStringList made;
    for (int file : files) {
        const QString name = ConfigFileName(file);
        const QString admin = seed.sAdminFolder + name;
        const bool fromAdmin = QFileInfo::exists(admin);
        QString error;
        const bool ok = fromAdmin ? copyAdminFile(admin, ConfigFilePath(file), &error)
                                  : ProvisionConfigDefaults(file, nullptr, &error);
        if (!ok) {
            // Half a set would read as lost files at every later start.
            for (const QString &path : made) QFile::remove(path);
            seed.vFromAdmin.clear();
            seed.vFromDefaults.clear();
            seed.sError =
                error.isEmpty() ? QStringLiteral("cannot write ") + ConfigFilePath(file) : error;
            return seed;
        }
        made << ConfigFilePath(file);
        (fromAdmin ? seed.vFromAdmin : seed.vFromDefaults) << name;
    }
    return seed;
}

QString DescribeUserConfigSeed(const TUserConfigSeed &seed)
{
    if (!seed.bNewUser)
        return QString();
    if (!seed.sError.isEmpty())
        return QStringLiteral("Settings of a new user could not be created in ") +
               seed.sUserFolder + QStringLiteral(": ") + seed.sError;
    QStringList parts;
    const QString separator = QStringLiteral(", ");
    if (!seed.vFromAdmin.isEmpty())
        parts << seed.vFromAdmin.join(separator) + QStringLiteral(" copied from ") +
                     seed.sAdminFolder;
    if (!seed.vFromDefaults.isEmpty())
        parts << seed.vFromDefaults.join(separator) + QStringLiteral(" with default values");
    return QStringLiteral("Settings of a new user created in ") + seed.sUserFolder +
           QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}
