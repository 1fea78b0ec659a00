// Goertzel-based DTMF detection.
#include "DtmfToneDetector.h"

#include <cmath>

namespace {
const double kFrequencies[8] = {697, 770, 852, 941, 1209, 1336, 1477, 1633};
const char kKeys[4][5] = {"123A", "456B", "789C", "*0#D"};
}  // namespace

DtmfToneDetector::DtmfToneDetector(int nSampleRate_)
    : nSampleRate(nSampleRate_ > 0 ? nSampleRate_ : 8000),
      nBlockSize(nSampleRate * 256 / 10000),  // 25.6 ms: 205 samples at 8 kHz
      vCoeff(8)
{
    for (int i = 0; i < 8; ++i)
        vCoeff[i] = 2.0 * std::cos(2.0 * M_PI * kFrequencies[i] / nSampleRate);
    vBlock.reserve(nBlockSize);
}

QString DtmfToneDetector::Feed(const int16_t *pSamples, size_t nCount)
{
    QString sDigits;
    for (size_t i = 0; i < nCount; ++i) {
        vBlock.push_back(pSamples[i]);
        if (static_cast<int>(vBlock.size()) < nBlockSize)
            continue;
        const QChar cDigit = AnalyseBlock();
        vBlock.clear();
        if (cDigit.isNull()) {
            // Two quiet blocks end a tone, so a short drop-out does not repeat a key.
            if (++nSilentBlocks >= 2)
                cReported = QChar();
        } else {
            nSilentBlocks = 0;
            // A digit counts when two blocks in a row agree and it is a new tone.
            if (cDigit == cLastBlockDigit && cDigit != cReported) {
                cReported = cDigit;
                sDigits += cDigit;
            }
        }
        cLastBlockDigit = cDigit;
    }
    return sDigits;
}

QChar DtmfToneDetector::AnalyseBlock() const
{
    double dEnergy = 0;
    for (int16_t s : vBlock)
        dEnergy += double(s) * s;
    const double n = vBlock.size();
    // Too quiet to be a key tone (mean amplitude below about 100 of 32767).
    if (dEnergy / n < 100.0 * 100.0 / 2.0)
        return QChar();
    double vPower[8];
    for (int k = 0; k < 8; ++k) {
        double s1 = 0, s2 = 0;
        for (int16_t x : vBlock) {
            const double s0 = x + vCoeff[k] * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // Normalised so a pure tone holding all the energy gives about 1.
        vPower[k] = (s1 * s1 + s2 * s2 - vCoeff[k] * s1 * s2) / (dEnergy * n / 2.0);
    }
    int nRow = 0, nCol = 4;
    for (int k = 1; k < 4; ++k)
        if (vPower[k] > vPower[nRow])
            nRow = k;
    for (int k = 5; k < 8; ++k)
        if (vPower[k] > vPower[nCol])
            nCol = k;
    const double dRow = vPower[nRow], dCol = vPower[nCol];
    // Both tones present, neither more than about 8 dB below the other, and
    // together they carry most of the energy.
    if (dRow < 0.1 || dCol < 0.1 || dRow + dCol < 0.6)
        return QChar();
    for (int k = 0; k < 4; ++k)
        if (k != nRow && vPower[k] > dRow * 0.25)
            return QChar();
    for (int k = 4; k < 8; ++k)
        if (k != nCol && vPower[k] > dCol * 0.25)
            return QChar();
    return QLatin1Char(kKeys[nRow][nCol - 4]);
}
