// Secure-line setting names and their combined check.
#include "SecureLineSettings.h"

#include "TextUtil.h"

#include <QFileInfo>

const QStringList &ConfigTransportNames()
{
    // Each list is built once on first call and the returned reference stays valid. The order is
    // the stored index, and CheckSecureLineSettings compares the transport index with 2, the
    // position of TLS here.
    static const QStringList names = {QStringLiteral("UDP"), QStringLiteral("TCP"),
                                      QStringLiteral("TLS")};
    return names;
}

const QStringList &ConfigMediaEncryptionNames()
{
    static const QStringList names = {QStringLiteral("Off"), QStringLiteral("Optional"),
                                      QStringLiteral("Mandatory")};
    return names;
}

namespace {

// The name is trimmed and compared without letter case, so " tls " gives 2. An empty or blank text
// gives 0, the first name, and an unknown one gives -1.
int IndexOf(const QStringList &names, const QString &sName)
{
    const QString s = sName.trimmed();
    if (s.isEmpty())
        return 0;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace

int ConfigTransportIndex(const QString &sName)
{
    return IndexOf(ConfigTransportNames(), sName);
}

int ConfigMediaEncryptionIndex(const QString &sName)
{
    return IndexOf(ConfigMediaEncryptionNames(), sName);
}

// The checks run in a fixed order and the first failing entry is returned, so a bad transport
// hides any later problem in the same settings.
const TCatalogueEntry *CheckSecureLineSettings(const TSecureLineSettings &settings)
{
    const int nTransport = ConfigTransportIndex(settings.sTransport);
    if (nTransport < 0)
        return &Cat::SECURE_BAD_TRANSPORT;
    const int nMedia = ConfigMediaEncryptionIndex(settings.sMediaEncryption);
    if (nMedia < 0)
        return &Cat::SECURE_BAD_MEDIA;
    // Keys in the SDP of an unencrypted transport would be readable by anyone on the path.
    if (nMedia != 0 && nTransport != 2)
        return &Cat::SECURE_MEDIA_NEEDS_TLS;
    // An empty CA path skips the file test. QFileInfo resolves a relative path against the current
    // directory.
    const QString sCAFile = settings.sCAFile.trimmed();
    if (!sCAFile.isEmpty()) {
        const QFileInfo info(sCAFile);
        if (!info.isFile() || !info.isReadable())
            return &Cat::SECURE_CA_FILE_MISSING;
    }
    // A blank fingerprint passes; only a non-blank one must normalise to a non-empty result.
    if (!settings.sFingerprint.trimmed().isEmpty() &&
        NormalisedFingerprint(settings.sFingerprint).isEmpty())
        return &Cat::SECURE_BAD_FINGERPRINT;
    return nullptr;
}

QString SecureLineProblemText(const TCatalogueEntry &problem, const TSecureLineSettings &settings,
                              int language)
{
    QString sText = CatalogueText(problem, language);
    // Entries are compared by address, so only the SECURE_CA_FILE_MISSING object itself gets the
    // trimmed path appended.
    if (&problem == &Cat::SECURE_CA_FILE_MISSING)
        sText += settings.sCAFile.trimmed();
    return sText;
}
