// Windows-1252 through Qt's codec (created once; conversions are stateless).
#include "Windows1252.h"

#include <QStringList>
#include <QTextCodec>

namespace {
QTextCodec *codec1252()
{
    // The codec is looked up once on first use; every later conversion reuses the same pointer.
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
    // Each character is tested as its own string, so a surrogate pair such as U+1F600 is judged as
    // one character. A repeated character is listed only once.
    for (int i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF is a pair of UTF-16 units: one character.
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, units);
        // This skips the low half of a pair; the loop's ++i then lands on the character after it.
        i += units - 1;
        if (!codec->canEncode(character) && !outside.contains(character))
            outside += character;
    }
    return outside;
}

QString NameCharactersOutsideWindows1252(const QString &text)
{
    const QString outside = CharactersOutsideWindows1252(text);
    QStringList named;
    for (int i = 0; i < outside.size(); ++i) {
        const int units = outside.at(i).isHighSurrogate() && i + 1 < outside.size() ? 2 : 1;
        const QString c = outside.mid(i, units);
        i += units - 1;
        // A pair is joined back into its code point, for example U+1F600, so the name shows the
        // real character and not its two halves.
        const uint code = units == 2 ? QChar::surrogateToUcs4(c.at(0), c.at(1)) : c.at(0).unicode();
        // A byte of an undecodable argument is shown as its value.
        const QString hex = QString::number(code, 16).toUpper();
        // In U+DC80..U+DCFF the last two hex digits are the byte, so U+DCE9 gives "byte 0xE9".
        // Every other character is shown quoted, padded to at least four hex digits.
        named << ((code >= 0xDC80 && code <= 0xDCFF)
                      ? QStringLiteral("byte 0x") + hex.right(2)
                      : QStringLiteral("\"%1\" (U+%2)").arg(c, hex.rightJustified(4, QLatin1Char('0'))));
    }
    return named.join(QStringLiteral(", "));
}
