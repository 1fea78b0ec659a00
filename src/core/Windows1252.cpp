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
