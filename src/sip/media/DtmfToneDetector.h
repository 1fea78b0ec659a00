// Detects DTMF key tones in 16-bit mono audio (Goertzel filters over 25 ms
// blocks); pure, so it can be fed from a media thread or a test.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class DtmfToneDetector {
public:
    explicit DtmfToneDetector(int nSampleRate = 8000);

    // Feeds samples; returns the digits whose tone began in them (usually
    // empty, one character when a key was pressed). A held key counts once.
    QString Feed(const int16_t *pSamples, size_t nCount);

private:
    int nSampleRate;
    int nBlockSize;
    std::vector<double> vCoeff;  // 8 Goertzel coefficients: 4 row, 4 column tones
    std::vector<int16_t> vBlock;
    QChar cLastBlockDigit;       // digit of the previous block ('\0' none)
    QChar cReported;             // digit reported for the current tone
    int nSilentBlocks = 0;

    QChar AnalyseBlock() const;
};
