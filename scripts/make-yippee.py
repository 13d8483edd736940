#!/usr/bin/env python3
"""Synthesises the short win sound data/yippee.wav: two rising chirps ("yip" - "pee")."""
import math
import struct
import sys
import wave

RATE = 22050


def chirp(f0, f1, seconds, volume=0.5):
    n = int(RATE * seconds)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / n
        f = f0 + (f1 - f0) * t
        phase += 2 * math.pi * f / RATE
        env = min(1.0, i / (0.01 * RATE)) * min(1.0, (n - i) / (0.04 * RATE))
        s = math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
        out.append(volume * env * s / 1.45)
    return out


def main(path):
    samples = chirp(520, 880, 0.12) + [0.0] * int(0.04 * RATE) + chirp(700, 1400, 0.32)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/yippee.wav")
