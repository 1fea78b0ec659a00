// Windows-1252 through Qt's codec (created once; conversions are stateless).
#include "Windows1252.h"

#include <QTextCodec>

namespace {
QTextCodec *codec1252()
{
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1252");
    return codec;
}
}  // namespace

QString DecodeWindows1252(const QByteArray &bytes)
{
    return codec1252()->toUnicode(bytes);
}

QByteArray EncodeWindows1252(const QString &text)
{
    return codec1252()->fromUnicode(text);
}

QString CharactersOutsideWindows1252(const QString &text)
{
    QString outside;
    QTextCodec *codec = codec1252();
    for (int i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF is a pair of UTF-16 units: one character.
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, units);
        i += units - 1;
        if (!codec->canEncode(character) && !outside.contains(character))
            outside += character;
    }
    return outside;
}
