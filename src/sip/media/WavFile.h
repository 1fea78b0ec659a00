// Small helpers over PCM WAV files: making a recorder's header agree with
// the bytes actually written, and reading 16-bit samples back.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Rewrites the RIFF and data chunk sizes of a PCM WAV file from its real
// length. False when the file is not a readable RIFF/WAVE file.
bool RepairWavHeader(const QString &sFileName);

struct TWavAudio {
    bool bValid = false;
    int nSampleRate = 0;
    int nChannels = 0;
    std::vector<int16_t> vSamples;  // interleaved when nChannels > 1
};

// Reads a 16-bit PCM WAV file; bValid is False for anything else.
TWavAudio ReadWavFile(const QString &sFileName);

// Writes 16-bit mono PCM samples as a WAV file; False on a write failure.
bool WriteWavFile(const QString &sFileName, int nSampleRate, const std::vector<int16_t> &vSamples);
