// PCM WAV header repair, reading and writing.
#include "WavFile.h"

#include <QFile>
#include <QtEndian>

namespace {

// Reads the little-endian value stored at byte nAt of b, whatever the host byte order; the caller
// keeps the whole value inside b.
quint32 U32(const QByteArray &b, int nAt) { return qFromLittleEndian<quint32>(b.constData() + nAt); }
quint16 U16(const QByteArray &b, int nAt) { return qFromLittleEndian<quint16>(b.constData() + nAt); }

// Offset of a chunk's payload and its declared size; -1 when absent.
int FindChunk(const QByteArray &head, const char *pId, quint32 &nSize)
{
    // The walk starts at byte 12, just past "RIFF", the 4-byte RIFF size and "WAVE", where the
    // first chunk header sits.
    int nAt = 12;
    while (nAt + 8 <= head.size()) {
        // nSize is overwritten for every chunk visited, so after a -1 result it holds the last
        // chunk's size and should not be used.
        nSize = U32(head, nAt + 4);
        if (head.mid(nAt, 4) == pId)
            return nAt + 8;
        // Odd chunk sizes carry one pad byte, so the step is rounded up to even: a "LIST" chunk of
        // size 5 at 12 moves the walk to 12 + 8 + 6 = 26.
        nAt += 8 + int(nSize + (nSize & 1));
    }
    return -1;
}

}  // namespace

bool RepairWavHeader(const QString &sFileName)
{
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Only the first 4096 bytes are searched, so the data chunk header must begin early enough to
    // fit in them; the sample bytes themselves are never read.
    const QByteArray head = file.read(4096);
    if (head.size() < 12 || head.left(4) != "RIFF" || head.mid(8, 4) != "WAVE")
        return false;
    quint32 nDeclared = 0;
    const int nData = FindChunk(head, "data", nDeclared);
    if (nData < 0)
        return false;
    const qint64 nLength = file.size();
    uchar buf[4];
    // The RIFF size excludes the 8 bytes of "RIFF" and the size field itself: a 1044-byte file
    // gets 1036.
    qToLittleEndian<quint32>(quint32(nLength - 8), buf);
    file.seek(4);
    file.write(reinterpret_cast<const char *>(buf), 4);
    // The data size becomes every byte after the data payload start, written into the size field
    // just before it: payload at 44 in a 1044-byte file gives 1000.
    qToLittleEndian<quint32>(quint32(nLength - nData), buf);
    file.seek(nData - 4);
    file.write(reinterpret_cast<const char *>(buf), 4);
    return file.flush();
}

TWavAudio ReadWavFile(const QString &sFileName)
{
    TWavAudio wav;
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly))
        return wav;
    const QByteArray all = file.readAll();
    if (all.size() < 12 || all.left(4) != "RIFF" || all.mid(8, 4) != "WAVE")
        return wav;
    quint32 nFmtSize = 0, nDataSize = 0;
    const int nFmt = FindChunk(all, "fmt ", nFmtSize);
    const int nData = FindChunk(all, "data", nDataSize);
    if (nFmt < 0 || nData < 0 || nFmtSize < 16)
        return wav;
    // Format tag 1 at the fmt payload start means PCM; offset 14 holds the bits per sample.
    // Anything else leaves bValid false.
    if (U16(all, nFmt) != 1 || U16(all, nFmt + 14) != 16)
        return wav;  // PCM 16-bit only
    wav.nChannels = U16(all, nFmt + 2);
    wav.nSampleRate = int(U32(all, nFmt + 4));
    // The declared data size is clamped to the bytes actually present, so a truncated file yields
    // fewer samples; an odd trailing byte is dropped by the division below.
    const qint64 nBytes = qMin<qint64>(nDataSize, all.size() - nData);
    wav.vSamples.resize(size_t(nBytes / 2));
    for (size_t i = 0; i < wav.vSamples.size(); ++i)
        wav.vSamples[i] = qFromLittleEndian<qint16>(all.constData() + nData + 2 * i);
    wav.bValid = true;
    return wav;
}

bool WriteWavFile(const QString &sFileName, int nSampleRate, const std::vector<int16_t> &vSamples)
{
    QFile file(sFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const quint32 nData = quint32(vSamples.size() * 2);
    char p[44] = {};
    memcpy(p, "RIFF", 4);
    // 36 covers "WAVE" (4), the whole fmt chunk (24) and the data chunk header (8): 100 samples
    // give 200 data bytes and 236.
    qToLittleEndian<quint32>(36 + nData, p + 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(1, p + 22);
    qToLittleEndian<quint32>(quint32(nSampleRate), p + 24);
    // Byte rate and block align assume one channel of 2-byte samples: 8000 Hz gives 16000 bytes
    // per second.
    qToLittleEndian<quint32>(quint32(nSampleRate * 2), p + 28);
    qToLittleEndian<quint16>(2, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(nData, p + 40);
    QByteArray body(int(nData), '\0');
    for (size_t i = 0; i < vSamples.size(); ++i)
        qToLittleEndian<qint16>(vSamples[i], body.data() + 2 * i);
    return file.write(p, sizeof p) == qint64(sizeof p) && file.write(body) == body.size();
}
