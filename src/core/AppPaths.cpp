// Folder look-up with the overrides tests and packaging use.
#include "AppPaths.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QString AppFilePath()
{
    const QString over = folderVariable("NUOCONSOLE_APP_DIR");
    if (!over.isEmpty())
        return withSlash(QDir(over).absolutePath());
    return withSlash(executableFolder());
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
