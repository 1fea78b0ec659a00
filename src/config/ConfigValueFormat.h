// The text formats of configuration values: integers, Booleans and the
// display names of codecs, QoS levels and key-tone modes.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// A stored value that is not of its key's type. what() is the conversion
// message shown in start-up message 0006, e.g. "'abc' is not a valid
// integer value".
class TConfigValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decimal integer (optional sign, blanks around ignored, 32-bit range).
bool TryParseConfigInteger(const QString &text, int *value);
// A number (0 is False, any other True) or True/False in any letter case.
bool TryParseConfigBoolean(const QString &text, bool *value);
// The same, throwing TConfigValueError on malformed text.
int ParseConfigInteger(const QString &text);
bool ParseConfigBoolean(const QString &text);

// "-1" for True, "0" for False.
QString FormatConfigBoolean(bool value);

// Display names by enumeration index. The codec list has the empty name of
// CODEC_NULL last.
const QStringList &ConfigCodecNames();
const QStringList &ConfigQOSNames();
const QStringList &ConfigDTMFNames();
