#!/usr/bin/env python3
"""Writes the effects' particle pictures (assets/textures/Effect*.png) from their numbers.

White pictures whose alpha carries the shape; the particle colour tints them. Standard library
only. Run from anywhere: python3 tools/make_effect_textures.py
"""

import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "textures"


def write_png(path, size, alpha):
    """A size x size RGBA picture, white, with alpha(x, y) in 0..1 (x, y in -1..1)."""
    rows = bytearray()
    for j in range(size):
        rows.append(0)  # no filter
        for i in range(size):
            x = (i + 0.5) / size * 2.0 - 1.0
            y = (j + 0.5) / size * 2.0 - 1.0
            a = max(0.0, min(1.0, alpha(x, y)))
            rows += bytes((255, 255, 255, round(a * 255)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


def ring(x, y):
    # A bright band at 80 % of the radius with soft sides, and a faint fill inside it, so the
    # shock wave reads as a ring and not as a dot even when it is small on screen.
    r = math.hypot(x, y)
    band = math.exp(-((r - 0.8) / 0.09) ** 2)
    inner = 0.12 * max(0.0, 1.0 - r / 0.8)
    return band + inner if r < 1.0 else 0.0


def star(x, y):
    # Four points: thin rays along the axes over a small round core.
    r = math.hypot(x, y)
    core = max(0.0, 1.0 - r / 0.5) ** 1.2
    rays = 0.0
    for a, b in ((x, y), (y, x)):
        rays = max(rays, max(0.0, 1.0 - abs(a)) ** 2 * math.exp(-(b / 0.12) ** 2))
    return max(core, rays)


def soft(x, y):
    # A round blob, full in the middle and fading to nothing at the rim.
    fall = max(0.0, 1.0 - math.hypot(x, y))
    return fall * (2.0 - fall)


def shard(x, y):
    # A jagged chip of rock: a diamond with one corner cut, hard edged, for debris.
    d = abs(x) * 1.1 + abs(y) * 0.9
    cut = x + y > 0.9
    return 1.0 if d < 0.85 and not cut else 0.0


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, size, shape in (("EffectRing", 128, ring), ("EffectStar", 64, star), ("EffectShard", 32, shard),
                              ("EffectSoft", 64, soft)):
        write_png(OUT / f"{name}.png", size, shape)
        print(f"wrote {name}.png")


if __name__ == "__main__":
    main()
