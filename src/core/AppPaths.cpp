// Folder look-up: a build, an installed package, and the overrides tests use.
#include "AppPaths.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Records.h"

namespace {

QString withSlash(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (some tools and tests) ask the kernel.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

// A folder named in the environment, taken as the bytes it is.
QString folderVariable(const char *name)
{
    return QFile::decodeName(qgetenv(name));
}

}  // namespace

TAppFolders AppFoldersFor(const QString &executableFolder, const QString &userHome)
{
    const QString over = folderVariable("NUOCONSOLE_APP_DIR");
    if (!over.isEmpty()) {
        const QString folder = withSlash(QDir(over).absolutePath());
        return {folder, folder + QStringLiteral("Lib/"), folder};
    }
    const QString exe = withSlash(executableFolder);
    const QString user = withSlash(userHome);
    QDir prefix(exe + QStringLiteral(".."));
    const QString installed =
        withSlash(prefix.absoluteFilePath(QStringLiteral("share/nuoconsole")));
    if (QFileInfo(exe + QStringLiteral("Lib")).isDir() ||
        !QFileInfo(installed + QStringLiteral("Lib")).isDir()) {
        // A copy that may not write where it lies (a shared folder) writes in the user's.
        return {exe, exe + QStringLiteral("Lib/"), QFileInfo(exe).isWritable() ? exe : user};
    }
    // Installed: system folders are only read, even by root.
    const QString prefixPath = QDir::cleanPath(prefix.absolutePath());
    const QString etc = prefixPath == QLatin1String("/usr")
                            ? QStringLiteral("/etc/nuoconsole/")
                            : withSlash(prefixPath) + QStringLiteral("etc/nuoconsole/");
    return {installed, etc, user};
}

TAppFolders AppFolders()
{
    return AppFoldersFor(executableFolder(), UserHomePath());
}

QString AppFilePath()
{
    return AppFolders().sProgram;
}

namespace {
// Empty while they are the program folder's, so that code (and tests) that set
// MyAppInfo.sAppFilePath alone keep everything in that folder.
QString g_writable;
QString g_adminConfig;
}  // namespace

void UseAppFolders(const TAppFolders &folders)
{
    MyAppInfo.sAppFilePath = folders.sProgram;
    g_writable = folders.sWritable == folders.sProgram ? QString() : folders.sWritable;
    g_adminConfig = folders.sAdminConfig == folders.sProgram + QStringLiteral("Lib/")
                        ? QString()
                        : folders.sAdminConfig;
}

QString WritableFolder()
{
    return g_writable.isEmpty() ? MyAppInfo.sAppFilePath : g_writable;
}

QString AdminConfigFolder()
{
    return g_adminConfig.isEmpty() ? MyAppInfo.sAppFilePath + QStringLiteral("Lib/")
                                   : g_adminConfig;
}

QString UserHomePath()
{
    const QString over = folderVariable("NUOCONSOLE_USER_DIR");
    if (!over.isEmpty())
        return withSlash(QDir(over).absolutePath());
    QString base = folderVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(base) + QStringLiteral("Velmora/NuoConsole/");
}

QString SingleInstanceServerName()
{
    const QString name = QStringLiteral("VelmoraNuoConsole.App");
    const QString runtime = folderVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return withSlash(runtime) + name;
    // Qt's bare names all land in /tmp: keep one per user.
    return name + QStringLiteral(".") + QString::number(getuid());
}
