// Conversions between text and the Windows-1252 bytes the console's files
// and the CTI manager protocol use.
#pragma once

#include <QByteArray>
#include <QString>

QString DecodeWindows1252(const QByteArray &bytes);
// Characters outside Windows-1252 become "?".
QByteArray EncodeWindows1252(const QString &text);
// The distinct characters of the text that Windows-1252 cannot hold, in
// order of first appearance (empty when the whole text can be stored).
QString CharactersOutsideWindows1252(const QString &text);
// Those characters named for a message: "\"中\" (U+4E2D), \"😀\" (U+1F600)";
// a byte that was not UTF-8 in a command-line argument as "byte 0xE9".
// Empty when the whole text can be stored.
QString NameCharactersOutsideWindows1252(const QString &text);
