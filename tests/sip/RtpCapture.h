// Writes capture files (pcap) of G.711 µ-law RTP for sipp to replay: a tone,
// or a DTMF key as an in-band tone pair.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// 8 kHz samples of a sine (nAmplitude of 32767) lasting nMs.
std::vector<int16_t> SineSamples(double dFrequency, int nMs, int nAmplitude);
// The two tones of a DTMF key for nMs, then nSilenceMs of silence.
std::vector<int16_t> DtmfSamples(char cKey, int nMs, int nSilenceMs);
// Writes the samples as 20 ms PCMU packets (payload type 0) with their times.
bool WritePcmuCapture(const QString &sFileName, const std::vector<int16_t> &vSamples);
