// The cipher of the values of Config_Main.ht: AES-256-ECB with PKCS#7
// padding, the key being the SHA-256 of a fixed pass phrase, cipher bytes
// as one line of Base64; clear text travels as Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>

// Prepares the process-wide codec; False when the crypto library fails.
// Until it succeeds, enciphering gives "" and deciphering fails.
bool StartConfigCipher();

// Base64 cipher text of the clear text (converted to Windows-1252 first:
// characters outside it become "?"). The same clear text always gives the
// same cipher text. "" on any failure or before StartConfigCipher.
QString EncryptConfigText(const QString &clear);

// Deciphers Base64 cipher text. False, with *clear empty, for an empty
// input, malformed Base64, a wrong length or padding, or before
// StartConfigCipher.
bool DecryptConfigText(const QString &cipher, QString *clear);

// Forgets the key; enciphering and deciphering fail from then on.
void ReleaseConfigCipher();

// The byte-level operations under the two above, for a given 32-byte key.
// Empty results mean failure.
QByteArray EncipherConfigBytes(const QByteArray &key, const QByteArray &clear);
QByteArray DecipherConfigBytes(const QByteArray &key, const QByteArray &cipher, bool *ok);
