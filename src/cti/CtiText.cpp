// Windows-1252 conversions of the CTI manager's protocol text.
#include "CtiText.h"

#include <QTextCodec>

namespace
{

QTextCodec *Codec()
{
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1252");
    return codec;
}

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
    if (IsAscii(bytes) || !Codec())
        return QString::fromLatin1(bytes.data(), size);
    QString text = Codec()->toUnicode(bytes.data(), size);
    // The five bytes Windows-1252 leaves undefined keep their own code
    // points (as Windows converts them), so distinct ids stay distinct.
    if (text.size() == size) {
        for (int i = 0; i < size; ++i) {
            const uchar byte = static_cast<uchar>(bytes[static_cast<size_t>(i)]);
            if (text[i] == QChar::ReplacementCharacter && byte >= 0x80)
                text[i] = QChar(byte);
        }
    }
    return text;
}

QByteArray CtiTextToBytes(const QString &text)
{
    if (!Codec())
        return text.toLatin1();
    return Codec()->fromUnicode(text);
}
