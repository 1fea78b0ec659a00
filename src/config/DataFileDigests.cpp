// File digests for the start-up checks of the shipped data files.
#include "DataFileDigests.h"

#include <QCryptographicHash>
#include <QFile>

QString FileMd5Hex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    // The whole file is fed to the hash. A read error gives empty text, the same result as a file
    // that cannot be opened.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool FileMatchesMd5(const QString &path, const QString &md5Hex)
{
    const QString digest = FileMd5Hex(path);
    // An unreadable file never matches, not even against an empty md5Hex.
    return !digest.isEmpty() && digest.compare(md5Hex, Qt::CaseInsensitive) == 0;
}
