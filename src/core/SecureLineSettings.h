// The secure-line settings (SIP transport, TLS certificate checks, media
// encryption) as the engine numbers them, and the one check every editor of
// them applies: the dialog's Save, nuoconsole-config and the start of SIP.
#pragma once

#include "Catalogue.h"

#include <QString>
#include <QStringList>

// Stored names, in the engine's order (TSIPUATransport, TSIPUAMediaEncryption).
const QStringList &ConfigTransportNames();        // "UDP", "TCP", "TLS"
const QStringList &ConfigMediaEncryptionNames();  // "Off", "Optional", "Mandatory"

// Index of a stored name (letter case ignored; an empty text is the default,
// 0); -1 when it is none of them.
int ConfigTransportIndex(const QString &sName);
int ConfigMediaEncryptionIndex(const QString &sName);

struct TSecureLineSettings {
    QString sTransport;
    QString sCAFile;
    QString sFingerprint;
    QString sMediaEncryption;
};

// The first problem of the combination, or nullptr when it is sound: an
// unknown transport or media encryption name, media encryption without TLS,
// a CA file that cannot be read (its path follows the message), a
// fingerprint that is not SHA-256 hex.
const TCatalogueEntry *CheckSecureLineSettings(const TSecureLineSettings &settings);

// The operator's text of a problem in the given language (with the CA file's path).
QString SecureLineProblemText(const TCatalogueEntry &problem, const TSecureLineSettings &settings,
                              int language);
