// pcap files of PCMU RTP for sipp's play_pcap_audio.
#include "RtpCapture.h"

#include <QFile>

#include <cmath>
#include <cstring>

namespace {

// Encodes one 16-bit linear sample as G.711 µ-law. The magnitude is clipped to 32635 so that
// adding the bias of 132 stays within 15 bits (32767). The exponent comes from the highest set bit
// between bits 14 and 8, and is 0 when none is set. The four bits below that bit form the
// mantissa, and the whole byte is inverted. Example: 0 becomes 132, which gives exponent 0 and
// mantissa (132>>3)&15 = 0, so the result is ~0 = 0xFF.
uint8_t LinearToUlaw(int16_t sample)
{
    const int kBias = 0x84;
    int s = sample;
    const int nSign = s < 0 ? 0x80 : 0;
    if (s < 0)
        s = -s;
    if (s > 32635)
        s = 32635;
    s += kBias;
    int nExponent = 7;
    for (int nMask = 0x4000; !(s & nMask) && nExponent > 0; nMask >>= 1)
        --nExponent;
    const int nMantissa = (s >> (nExponent + 3)) & 0x0F;
    return uint8_t(~(nSign | (nExponent << 4) | nMantissa));
}

// Appends v in big-endian or little-endian byte order. The pcap headers use little-endian, and the
// network headers inside each packet use big-endian.
void Put16(std::vector<uint8_t> &b, uint16_t v, bool bBig)
{
    if (bBig) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    } else {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
}

void Put32(std::vector<uint8_t> &b, uint32_t v, bool bBig)
{
    if (bBig) {
        Put16(b, uint16_t(v >> 16), true);
        Put16(b, uint16_t(v), true);
    } else {
        Put16(b, uint16_t(v), false);
        Put16(b, uint16_t(v >> 16), false);
    }
}

}  // namespace

std::vector<int16_t> SineSamples(double dFrequency, int nMs, int nAmplitude)
{
    // At 8000 samples per second a millisecond is 8 samples, so 20 ms gives 160 samples.
    std::vector<int16_t> v(size_t(nMs * 8));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(nAmplitude * std::sin(2 * M_PI * dFrequency * double(i) / 8000.0));
    return v;
}

std::vector<int16_t> DtmfSamples(char cKey, int nMs, int nSilenceMs)
{
    static const char *const kKeys = "123A456B789C*0#D";
    static const double kRow[4] = {697, 770, 852, 941};
    static const double kCol[4] = {1209, 1336, 1477, 1633};
    // The keys are laid out row by row as the 4x4 DTMF keypad, so index/4 picks the row tone and
    // index%4 the column tone. For example, '5' is index 5: row 1 (770 Hz) and column 1 (1336 Hz).
    // A key that strchr does not find falls back to index 0, the tones of '1'.
    const char *p = std::strchr(kKeys, cKey);
    const int n = p ? int(p - kKeys) : 0;
    // The vector starts zeroed and only the first nMs*8 samples are filled, which leaves the
    // silence at the end. Each tone peaks at 7000, so their sum stays within the range of int16_t.
    std::vector<int16_t> v(size_t((nMs + nSilenceMs) * 8), 0);
    for (size_t i = 0; i < size_t(nMs * 8); ++i) {
        const double t = double(i) / 8000.0;
        v[i] = int16_t(7000 * std::sin(2 * M_PI * kRow[n / 4] * t) +
                       7000 * std::sin(2 * M_PI * kCol[n % 4] * t));
    }
    return v;
}

bool WritePcmuCapture(const QString &sFileName, const std::vector<int16_t> &vSamples)
{
    std::vector<uint8_t> b;
    // Global header: little-endian, microseconds, Ethernet.
    Put32(b, 0xa1b2c3d4, false);
    // Format version 2.4, then a zero time-zone offset and accuracy, a snapshot length of 65535
    // and link type 1.
    Put16(b, 2, false);
    Put16(b, 4, false);
    Put32(b, 0, false);
    Put32(b, 0, false);
    Put32(b, 65535, false);
    Put32(b, 1, false);
    // Each packet carries 160 samples, 20 ms at 8 kHz, and the RTP timestamp advances by the same
    // 160 per packet. Trailing samples that do not fill a whole frame are dropped.
    const size_t nFrame = 160;
    uint16_t nSeq = 1000;
    uint32_t nTimestamp = 16000;
    for (size_t nAt = 0, nPacket = 0; nAt + nFrame <= vSamples.size(); nAt += nFrame, ++nPacket) {
        std::vector<uint8_t> rtp;
        // RTP version 2 with no padding, extension or CSRCs.
        rtp.push_back(0x80);
        rtp.push_back(nPacket == 0 ? 0x80 : 0x00);  // marker on the first packet, PT 0
        Put16(rtp, nSeq++, true);
        Put32(rtp, nTimestamp, true);
        nTimestamp += nFrame;
        // A fixed SSRC shared by every packet of the stream.
        Put32(rtp, 0x4e554f31, true);
        for (size_t i = 0; i < nFrame; ++i)
            rtp.push_back(LinearToUlaw(vSamples[nAt + i]));
        // Ethernet header: zero destination and source addresses, then EtherType 0x0800 for IPv4.
        std::vector<uint8_t> pkt(12, 0);  // Ethernet: addresses zero
        pkt.push_back(0x08);
        pkt.push_back(0x00);
        // IPv4 header (checksum left zero: sipp rebuilds the packet).
        const uint16_t nIpLen = uint16_t(20 + 8 + rtp.size());
        // 0x45 is IPv4 with a 5-word header. After the zero identification and fragment fields
        // come TTL 64 and protocol 17 (UDP).
        pkt.push_back(0x45);
        pkt.push_back(0);
        Put16(pkt, nIpLen, true);
        Put16(pkt, 0, true);
        Put16(pkt, 0, true);
        pkt.push_back(64);
        pkt.push_back(17);
        Put16(pkt, 0, true);
        // Source and destination share one address and port 4000. The UDP length is 8 plus the RTP
        // size, and the UDP checksum is zero.
        Put32(pkt, 0x7f000001, true);
        Put32(pkt, 0x7f000001, true);
        Put16(pkt, 4000, true);
        Put16(pkt, 4000, true);
        Put16(pkt, uint16_t(8 + rtp.size()), true);
        Put16(pkt, 0, true);
        pkt.insert(pkt.end(), rtp.begin(), rtp.end());
        // Packet times are 20 ms apart from a fixed base second, split into seconds and
        // microseconds for the record header. For example, packet 51 is at 1020000 µs, which gives
        // base+1 seconds and 20000 µs.
        const uint64_t nMicros = uint64_t(nPacket) * 20000;
        Put32(b, uint32_t(1700000000 + nMicros / 1000000), false);
        Put32(b, uint32_t(nMicros % 1000000), false);
        // The captured length and the original length are equal because the whole frame is stored.
        Put32(b, uint32_t(pkt.size()), false);
        Put32(b, uint32_t(pkt.size()), false);
        b.insert(b.end(), pkt.begin(), pkt.end());
    }
    QFile file(sFileName);
    // Returns false if the file cannot be opened or if fewer bytes were written than built. QFile
    // closes the file when it goes out of scope.
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char *>(b.data()), qint64(b.size())) == qint64(b.size());
}
