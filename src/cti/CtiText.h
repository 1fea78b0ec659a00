// Received CTI protocol bytes as text, and a byte view of a QByteArray.
// (Text to send goes through EncodeWindows1252.)
#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

// The text of received Windows-1252 bytes. Plain ASCII is widened directly;
// the five bytes Windows-1252 leaves undefined keep their own code points
// (as Windows converts them), so that distinct ids stay distinct.
QString CtiBytesToText(std::string_view bytes);

inline std::string_view CtiView(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}
