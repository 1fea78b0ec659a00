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
