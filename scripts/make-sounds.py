#!/usr/bin/env python3
"""Writes the capture sounds of data/Templates: camera.wav, camera2.wav ... camera9.wav and
camera.snd (the same click as an .snd/.au file). Deterministic: the same files every run."""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def shutter(seed, first_ms, second_ms, pitch, gap_ms):
    rnd = random.Random(seed)
    samples = []
    for length_ms, decay in ((first_ms, 0.004), (second_ms, 0.006)):
        n = int(RATE * length_ms / 1000)
        for i in range(n):
            t = i / RATE
            noise = rnd.uniform(-1, 1)
            tone = math.sin(2 * math.pi * pitch * t)
            samples.append((0.6 * noise + 0.4 * tone) * math.exp(-t / decay))
        samples.extend([0.0] * int(RATE * gap_ms / 1000))
    return [max(-1.0, min(1.0, s)) for s in samples]


def write_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 30000)) for s in samples))


def write_snd(path, samples):
    # Sun/NeXT audio: big-endian header, 16-bit linear PCM (encoding 3), one channel.
    data = b"".join(struct.pack(">h", int(s * 30000)) for s in samples)
    header = struct.pack(">4sIIIII", b".snd", 24, len(data), 3, RATE, 1)
    path.write_bytes(header + data)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "data/Templates")
    out.mkdir(parents=True, exist_ok=True)
    write_snd(out / "camera.snd", shutter(1, 18, 30, 1800, 40))
    write_wav(out / "camera.wav", shutter(2, 20, 35, 2000, 45))
    for n in range(2, 10):
        write_wav(out / f"camera{n}.wav", shutter(n + 10, 12 + 3 * n, 20 + 4 * n, 900 + 250 * n, 30 + 5 * n))


if __name__ == "__main__":
    main()
