#!/usr/bin/env python3
"""Synthesises the console's four local sounds into data/Lib/.

The output is deterministic (pure tones, no randomness), so running it again
gives byte-identical files. Usage: tools/make-sounds/make_sounds.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import wave

RATE = 8000          # samples per second, mono, 16-bit PCM
AMPLITUDE = 0.35     # of full scale, shared by the tones of a chord
FADE = 0.005         # seconds of fade at each edge of a burst (no clicks)


def burst(freqs, seconds):
    """A chord of sine tones with short fades, as float samples."""
    n = int(round(seconds * RATE))
    fade = int(FADE * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        gain = min(1.0, i / fade, (n - 1 - i) / fade) if fade else 1.0
        out.append(AMPLITUDE * v * max(gain, 0.0))
    return out


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def write(path, samples):
    frames = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


SOUNDS = {
    # Incoming call: "ring-ring" (two bursts of 440+480 Hz), then a pause.
    "RingIn.wav": burst([440, 480], 0.4) + silence(0.2) + burst([440, 480], 0.4) + silence(1.0),
    # Ring-back while dialling: 425 Hz for one second, then a pause.
    "RingOut.wav": burst([425], 1.0) + silence(0.8),
    # A key tone received from the far end: the "0" key (941+1336 Hz).
    "DTMF.wav": burst([941, 1336], 0.12),
    # After a call ends: one short 1 kHz beep.
    "Beep.wav": burst([1000], 0.25),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "Lib")
    os.makedirs(out_dir, exist_ok=True)
    for name, samples in SOUNDS.items():
        path = os.path.join(out_dir, name)
        write(path, samples)
        print(f"{path}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
