// Conversions between text and the Windows-1252 bytes the console's files
// and the CTI manager protocol use.
#pragma once

#include <QByteArray>
#include <QString>

QString DecodeWindows1252(const QByteArray &bytes);
// Characters outside Windows-1252 become "?".
QByteArray EncodeWindows1252(const QString &text);
