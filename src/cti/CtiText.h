// Windows-1252 conversions of the CTI manager's protocol text.
#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

// The text of received bytes (plain ASCII is widened directly).
QString CtiBytesToText(std::string_view bytes);
// The bytes to send for a text; characters outside Windows-1252 become "?".
QByteArray CtiTextToBytes(const QString &text);

inline std::string_view CtiView(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}
