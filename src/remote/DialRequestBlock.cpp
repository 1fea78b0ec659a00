// Encoding and decoding of the hand-over block between two copies.
#include "DialRequestBlock.h"

#include <QtEndian>

QByteArray BuildDialRequestData(const QStringList &arguments)
{
    QByteArray data;
    // Each UTF-16 code unit is written as two little-endian bytes, so surrogate pairs pass through
    // as two units.
    auto putChar = [&data](char16_t c) {
        char bytes[2];
        qToLittleEndian<quint16>(c, bytes);
        data.append(bytes, 2);
    };
    for (const QString &argument : arguments) {
        for (const QChar c : argument)
            putChar(c.unicode());
        putChar(0);
    }
    // Example: the arguments "ab" and "c" give the units a b 0 c 0 0, which is twelve bytes.
    putChar(0);
    return data;
}

QStringList ParseDialRequestData(const QByteArray &data)
{
    QStringList texts;
    QString current;
    // An odd trailing byte is ignored.
    const int chars = data.size() / 2;
    for (int i = 0; i < chars; ++i) {
        const char16_t c = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (c == 0) {
            // An empty text marks the end, so the final 0 or an empty argument stops parsing and
            // anything after it is dropped.
            if (current.isEmpty())
                return texts;
            texts.append(current);
            current.clear();
        } else {
            current.append(QChar(c));
        }
    }
    // When the data ends without a 0, the unfinished text still in current is dropped.
    return texts;
}

QByteArray FrameDialRequest(uint32_t identifier, const QByteArray &data)
{
    QByteArray frame(8, '\0');
    qToLittleEndian<quint32>(identifier, frame.data());
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), frame.data() + 4);
    return frame + data;
}

std::optional<TDialRequestFrame> TakeDialRequestFrame(const QByteArray &buffer, int &consumed)
{
    consumed = 0;
    if (buffer.size() < 8)
        return std::nullopt;
    const quint32 identifier = qFromLittleEndian<quint32>(buffer.constData());
    const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 4);
    // An oversize length consumes the whole buffer and yields identifier 0 with no data, which
    // never equals DIAL_REQUEST_BLOCK_ID.
    if (length > DIAL_REQUEST_MAX_DATA) {
        // No command line is that long: treat it as a foreign structure.
        consumed = buffer.size();
        return TDialRequestFrame{0, QByteArray()};
    }
    // The buffer holds at least 8 bytes here, so the unsigned subtraction cannot wrap; a partial
    // frame leaves consumed at 0.
    if (static_cast<quint32>(buffer.size()) - 8 < length)
        return std::nullopt;
    consumed = 8 + static_cast<int>(length);
    return TDialRequestFrame{identifier, buffer.mid(8, static_cast<int>(length))};
}
