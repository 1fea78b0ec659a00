// Received CTI protocol bytes as text.
#include "CtiText.h"

#include "Windows1252.h"

namespace
{

// Any byte at 0x80 or above makes the text non-ASCII.
bool IsAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

QString CtiBytesToText(std::string_view bytes)
{
    const int size = static_cast<int>(bytes.size());
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), size);
    QString text = DecodeWindows1252(QByteArray::fromRawData(bytes.data(), size));
    // The fix-up matches characters to bytes by index, so it runs only when the decode produced
    // exactly one character per byte.
    if (text.size() == size) {
        for (int i = 0; i < size; ++i) {
            const uchar byte = static_cast<uchar>(bytes[static_cast<size_t>(i)]);
            // A replacement character that came from a high byte becomes that byte's own code
            // point, so 0x81 turns into U+0081.
            if (text[i] == QChar::ReplacementCharacter && byte >= 0x80)
                text[i] = QChar(byte);
        }
    }
    return text;
}
