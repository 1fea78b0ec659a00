// Configuration file reads and atomic writes (temporary file, fsync, rename).
#include "ConfigFileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Called between fsync and rename; nullptr means no call.
void (*g_interruptHook)() = nullptr;

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString errnoText(const QString &what, int code)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
}

// The process umask, read without changing it (umask() itself would race
// with other threads creating files).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    return 022;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // write may store fewer bytes than asked for, so the loop advances by n. Interrupted calls
        // are retried; other errors stop with errno set for the caller.
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

QString tooLarge(const QString &path, qint64 size)
{
    return QStringLiteral(
               "%1 is too large to be a configuration file (%2 bytes, at most %3 "
               "are read); not read")
        .arg(path)
        .arg(size)
        .arg(CONFIG_FILE_MAX_BYTES);
}

// The name pattern of our temporary files: "." + file name + ".tmp-" + six
// characters from mkstemp.
bool isOurTemporary(const QString &name, const QString &fileName)
{
    const QString prefix = QLatin1Char('.') + fileName + QStringLiteral(".tmp-");
    return name.size() == prefix.size() + 6 && name.startsWith(prefix);
}

// Removes the temporary files an earlier write left behind when its process
// was killed between creating and renaming them. A writer holds a lock on its
// temporary file until the rename, so a file that can be locked has no
// writer any more; one still being written is left alone.
void removeAbandonedTemporaries(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QLatin1Char('.') + fileName + QStringLiteral(".tmp-*")},
                      QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isOurTemporary(name, fileName))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // O_NOFOLLOW makes open fail on a symbolic link, so a link with a matching name is skipped
        // rather than followed.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A lock obtained without waiting means no writer holds the file, so it is removed. A busy
        // file fails the lock and is left in place.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

// The file a path finally names, so that a link is not replaced by a file.
QString resolvedTarget(const QString &path)
{
    QFileInfo info(path);
    if (info.isSymLink()) {
        // A dangling link has no canonical path. The link's own path is then used, and the rename
        // replaces the link with a file.
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

}  // namespace

void SetConfigWriteInterruptHook(void (*hook)())
{
    g_interruptHook = hook;
}

bool ReadConfigFileBytes(const QString &path, QByteArray *bytes, QString *error)
{
    bytes->clear();
    QFileInfo info(path);
    // A missing file counts as empty rather than as an error.
    if (!info.exists())
        return true;
    if (info.isDir())
        return fail(error, path + QStringLiteral(" is a folder"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, path + QStringLiteral(": ") + file.errorString());
    if (file.size() > CONFIG_FILE_MAX_BYTES)
        return fail(error, tooLarge(path, file.size()));
    *bytes = file.read(CONFIG_FILE_MAX_BYTES + 1);
    if (bytes->size() > CONFIG_FILE_MAX_BYTES) {  // grew while being read
        const qint64 size = bytes->size();
        bytes->clear();
        return fail(error, tooLarge(path, size));
    }
    if (file.error() != QFileDevice::NoError)
        return fail(error, path + QStringLiteral(": ") + file.errorString());
    return true;
}

namespace {

bool writeAtomically(const QString &path, const QByteArray &bytes, int forcedMode, QString *error)
{
    const QString target = resolvedTarget(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // Old temporaries are cleared before this write creates its own in the same folder.
    removeAbandonedTemporaries(folder, info.fileName());
    QByteArray tempName =
        QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp-XXXXXX"));
    // mkostemp replaces the "XXXXXX" in tempName in place, so tempName then names the created file
    // for the unlink and the rename.
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, errnoText(QStringLiteral("cannot create a temporary file in ") + folder, errno));
    // Held until the rename: tells a later write that this file is in use.
    ::flock(fd, LOCK_EX);

    // Closing the descriptor releases the lock and unlinking removes the temporary, so the target
    // stays as it was.
    auto abandon = [&](const QString &what, int code) {
        ::close(fd);
        ::unlink(tempName.constData());
        return fail(error, errnoText(what, code));
    };

    struct stat st {};
    const QByteArray targetName = QFile::encodeName(target);
    // The mode is chosen in this order: a forced mode; else the existing file's mode, including
    // its special bits; else 0666 minus the umask (umask 022 gives 0644).
    const mode_t mode = forcedMode >= 0 ? mode_t(forcedMode)
                        : ::stat(targetName.constData(), &st) == 0 ? (st.st_mode & 07777)
                                                                   : (0666 & ~currentUmask());
    // The mode is set before any byte is written, so private contents never sit in a file with
    // wider permissions.
    if (::fchmod(fd, mode) != 0)
        return abandon(QStringLiteral("cannot set the permissions of ") + target, errno);
    if (!writeAll(fd, bytes))
        return abandon(QStringLiteral("cannot write ") + target, errno);
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("cannot flush ") + target, errno);
    if (g_interruptHook)
        g_interruptHook();
    // rename within one folder replaces the target in a single step. On failure the old file is
    // left unchanged.
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return abandon(QStringLiteral("cannot replace ") + target, errno);
    ::close(fd);
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened skips only the final flush; the write is still reported as
    // successful.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

bool WriteConfigFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // -1 keeps the existing file's mode, or uses the umask default for a new file.
    return writeAtomically(path, bytes, -1, error);
}

bool WritePrivateConfigFileAtomically(const QString &path, const QByteArray &bytes,
                                      QString *error)
{
    return writeAtomically(path, bytes, 0600, error);
}

bool MakeConfigFolder(const QString &folder, const QStringList &privateFolders, QString *error)
{
    if (!QDir().mkpath(folder))
        return fail(error, QStringLiteral("cannot create the folder ") + folder);
    for (const QString &path : privateFolders) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        // Missing folders are skipped, and folders already at 0700 are not touched.
        if (::stat(name.constData(), &st) != 0 || (st.st_mode & 07777) == 0700)
            continue;
        if (::chmod(name.constData(), 0700) != 0)
            return fail(error, errnoText(QStringLiteral("cannot make private the folder ") + path,
                                         errno));
    }
    return true;
}
