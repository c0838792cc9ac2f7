#!/usr/bin/env python3
"""Writes data/CHIMES.WAV, the default event sound: three soft bell strikes, our own synthesis."""
import math
import os
import struct
import wave

RATE = 22050
STRIKES = [(0.00, 1318.5), (0.18, 987.8), (0.36, 1568.0)]  # start (s), pitch (Hz)
LENGTH = 1.4
# Bell-like partials: (ratio to the pitch, loudness, decay per second)
PARTIALS = [(1.0, 1.0, 4.0), (2.76, 0.35, 7.0), (5.40, 0.15, 11.0)]


def sample(t):
    value = 0.0
    for start, pitch in STRIKES:
        dt = t - start
        if dt < 0:
            continue
        attack = min(1.0, dt / 0.004)
        for ratio, loud, decay in PARTIALS:
            value += attack * loud * math.exp(-decay * dt) * math.sin(2 * math.pi * pitch * ratio * dt)
    return value


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "data", "CHIMES.WAV")
    frames = [sample(i / RATE) for i in range(int(LENGTH * RATE))]
    peak = max(abs(v) for v in frames) or 1.0
    data = b"".join(struct.pack("<h", int(v / peak * 0.7 * 32767)) for v in frames)
    with wave.open(out, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(data)


if __name__ == "__main__":
    main()
