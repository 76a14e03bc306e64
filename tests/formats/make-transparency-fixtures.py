#!/usr/bin/env python3
"""Writes the small PNG files in tests/data/formats/transparency: every colour type and bit
depth that can carry transparency (alpha samples or a tRNS chunk), plain and interlaced.

    tests/formats/make-transparency-fixtures.py [FOLDER]

The pixels are chosen to catch the usual faults: 16-bit samples that truncation and
rounding reduce differently, a 16-bit transparent colour next to an opaque one that differs
only in its low byte, alpha from 0 to 255, palettes with a tRNS chunk shorter than the
palette, and sizes whose interlace passes are partly empty.
"""
import os
import struct
import sys
import zlib

W, H = 19, 13

# Adam7: start column, start row, column step, row step of each pass.
PASSES = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def pack_row(samples, depth):
    """One row of samples (already flattened over channels) at the bit depth."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def png(colour_type, depth, pixels, interlace=False, palette=None, trns=None):
    """pixels[y][x] is a tuple of channel samples."""
    raw = bytearray()
    if interlace:
        for x0, y0, dx, dy in PASSES:
            cols = range(x0, W, dx)
            if not cols:
                continue
            for y in range(y0, H, dy):
                raw.append(0)
                raw += pack_row([s for x in cols for s in pixels[y][x]], depth)
    else:
        for y in range(H):
            raw.append(0)
            raw += pack_row([s for x in range(W) for s in pixels[y][x]], depth)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, colour_type, 0, 0, 1 if interlace else 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += chunk(b"IEND", b"")
    return out


def sample(x, y, c, depth):
    top = (1 << depth) - 1
    if depth == 16:
        # Values that are not multiples of 257, some of which truncate and round apart.
        return (x * 3371 + y * 977 + c * 12345 + 448) % 65536
    return (x * 7 + y * 3 + c * 5) % (top + 1)


def alpha(x, y, depth):
    top = (1 << depth) - 1
    if y < 3:
        return top if (x + y) % 2 else 0  # wholly clear or opaque
    if y == 3:
        return top * x // (W - 1)  # every step from 0 to full
    if depth == 16:
        return (x * 2111 + y * 5003) % 65536
    return (x * 37 + y * 11) % 256


def files():
    made = {}
    for depth in (8, 16):
        made[f"rgba{depth}"] = (6, depth, [[tuple(sample(x, y, c, depth) for c in range(3)) + (alpha(x, y, depth),)
                                              for x in range(W)] for y in range(H)], {})
        made[f"ga{depth}"] = (4, depth, [[(sample(x, y, 0, depth), alpha(x, y, depth)) for x in range(W)]
                                          for y in range(H)], {})
    # Grey with one transparent level at every depth; at 16 bits an opaque neighbour differs
    # from the transparent level in its low byte only.
    for depth in (1, 2, 4, 8, 16):
        top = (1 << depth) - 1
        key = 0x1234 if depth == 16 else top // 2 + (depth > 1)
        rows = []
        for y in range(H):
            row = []
            for x in range(W):
                v = sample(x, y, 0, depth)
                if (x + 2 * y) % 5 == 0:
                    v = key
                elif depth == 16 and (x + 2 * y) % 5 == 1:
                    v = key + 1
                row.append((v,))
            rows.append(row)
        made[f"grey{depth}-trns"] = (0, depth, rows, {"trns": struct.pack(">H", key)})
    for depth in (8, 16):
        key = (0x1234, 0x5678, 0x9ABC) if depth == 16 else (200, 10, 99)
        rows = []
        for y in range(H):
            row = []
            for x in range(W):
                v = tuple(sample(x, y, c, depth) for c in range(3))
                if (x + 2 * y) % 5 == 0:
                    v = key
                elif depth == 16 and (x + 2 * y) % 5 == 1:
                    v = (key[0] + 1, key[1], key[2])
                row.append(v)
            rows.append(row)
        made[f"rgb{depth}-trns"] = (2, depth, rows, {"trns": struct.pack(">HHH", *key)})
    # Palettes of every depth, partly transparent at several levels; the tRNS chunk is shorter
    # than the palette, so the last entries are opaque.
    for depth in (1, 2, 4, 8):
        n = min(1 << depth, 40)
        palette = [((i * 53) % 256, (i * 97 + 30) % 256, (255 - i * 31) % 256) for i in range(n)]
        levels = [0, 128, 255, 64, 1, 254, 200, 30]
        trns = bytes(levels[i % len(levels)] for i in range(max(1, n - 1)))
        rows = [[((x * 3 + y * 5) % n,) for x in range(W)] for y in range(H)]
        made[f"pal{depth}-trns"] = (3, depth, rows, {"palette": palette, "trns": trns})
    return made


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "formats", "transparency")
    os.makedirs(folder, exist_ok=True)
    interlaced = {"rgba8", "rgba16", "ga16", "grey16-trns", "rgb16-trns", "pal8-trns", "pal2-trns"}
    for name, (colour_type, depth, rows, extra) in sorted(files().items()):
        for inter in (False, True):
            if inter and name not in interlaced:
                continue
            path = os.path.join(folder, name + ("-interlaced" if inter else "") + ".png")
            with open(path, "wb") as f:
                f.write(png(colour_type, depth, rows, inter, extra.get("palette"), extra.get("trns")))


if __name__ == "__main__":
    main()
