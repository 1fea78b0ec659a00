// UTF-8 with undecodable bytes kept as U+DC80..U+DCFF, as the locale codec.
#include "FileNameCodec.h"

#include <QTextCodec>

namespace
{

constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at p (1..4), 0 when it is not one,
// -1 when it is a valid beginning cut off by the end of the input.
int sequenceLength(const unsigned char *p, int left)
{
    const unsigned char b = p[0];
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;  // no overlong forms
        if (b == 0xED)
            high = 0x9F;  // no encoded surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (i >= left)
            return -1;
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (p[i] < lo || p[i] > hi)
            return 0;
    }
    return length;
}

class ByteExactUtf8Codec : public QTextCodec
{
public:
    QByteArray name() const override { return QByteArrayLiteral("UTF-8"); }
    int mibEnum() const override { return 106; }

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *state) const override
    {
        // Bytes of a sequence cut off at the end of the previous call come first.
        QByteArray bytes;
        if (state && state->remainingChars > 0) {
            for (int i = 0; i < state->remainingChars; ++i)
                bytes.append(char(state->state_data[i]));
            state->remainingChars = 0;
        }
        bytes.append(in, length);
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const int size = bytes.size();
        QString out;
        out.reserve(size);
        int run = 0;  // start of the valid run not yet converted
        auto flush = [&](int upTo) {
            if (upTo > run)
                out.append(QString::fromUtf8(bytes.constData() + run, upTo - run));
        };
        for (int i = 0; i < size;) {
            const int n = sequenceLength(p + i, size - i);
            if (n > 0) {
                i += n;
                continue;
            }
            flush(i);
            if (n < 0 && state) {  // wait for the rest of the sequence
                state->remainingChars = size - i;
                for (int k = 0; k < size - i; ++k) state->state_data[k] = p[i + k];
                run = size;
                break;
            }
            out.append(QChar(char16_t(kEscapeBase + p[i])));
            run = ++i;
        }
        flush(size);
        return out;
    }

    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override
    {
        QString text;
        if (state && state->remainingChars > 0) {
            text.append(QChar(char16_t(state->state_data[0])));
            state->remainingChars = 0;
        }
        text.append(in, length);
        const int size = text.size();
        QByteArray out;
        int run = 0;
        auto flush = [&](int upTo) {
            if (upTo > run)
                out.append(QStringView(text).mid(run, upTo - run).toUtf8());
        };
        for (int i = 0; i < size; ++i) {
            const char16_t c = text.at(i).unicode();
            if (!QChar::isSurrogate(c))
                continue;
            if (QChar::isHighSurrogate(c) && i + 1 < size &&
                QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                ++i;
                continue;
            }
            flush(i);
            run = i + 1;
            if (c >= 0xDC80 && c <= 0xDCFF) {
                out.append(char(c - kEscapeBase));  // a byte kept on the way in
            } else if (QChar::isHighSurrogate(c) && i + 1 == size && state) {
                state->remainingChars = 1;  // its pair comes with the next call
                state->state_data[0] = c;
            } else {
                out.append('?');
                if (state)
                    ++state->invalidChars;
            }
        }
        flush(size);
        return out;
    }
};

}  // namespace

void UseByteExactFileNames()
{
    QTextCodec *locale = QTextCodec::codecForLocale();
    if (!locale || locale->mibEnum() != 106)
        return;
    // Qt keeps every codec it is given for the life of the process.
    static ByteExactUtf8Codec *codec = new ByteExactUtf8Codec;
    QTextCodec::setCodecForLocale(codec);
}
