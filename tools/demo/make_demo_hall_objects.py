#!/usr/bin/env python3
"""Writes the demo hall's small carried and collected objects: the hook the player carries (with
its input mask), the coin and the feather the circles collect, and the circles' ring. Run it from the repository root:
    python3 tools/demo/make_demo_hall_objects.py
"""
import os
import struct
import zlib

HALL = os.path.join("demo", "packages", "data", "data", "objects", "manor", "hall")


def png(path, width, height, pixel):
    """pixel(x, y) gives (r, g, b, a)."""
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                  chunk(b"IEND", b""))


def hook(x, y):
    """A brass hook: a shank down the middle and a curl at the bottom."""
    shank = x in (4, 5) and 1 <= y <= 7
    curl = y in (8, 9) and 1 <= x <= 5 or x in (1, 2) and y == 7
    ring = y in (0, 1) and 3 <= x <= 6
    return (200, 160, 60, 255) if shank or curl or ring else (0, 0, 0, 0)


def hook_input(x, y):
    return (255, 255, 255, 255) if 1 <= x <= 6 and y <= 9 else (0, 0, 0, 0)


def coin(x, y):
    d = (x - 2.5) ** 2 + (y - 2.5) ** 2
    if d > 7.5:
        return (0, 0, 0, 0)
    return (255, 215, 0, 255) if d > 2 else (230, 180, 20, 255)


def feather(x, y):
    vane = abs(x - y) <= 1 and 0 < x < 5
    quill = x == y
    return (250, 250, 240, 255) if quill else (200, 210, 230, 255) if vane else (0, 0, 0, 0)


def ring(x, y):
    d = ((x - 5.5) ** 2 + (y - 5.5) ** 2) ** 0.5
    return (150, 60, 130, 255) if 4 <= d <= 5.5 else (0, 0, 0, 0)


if __name__ == "__main__":
    os.makedirs(os.path.join(HALL, "inputs"), exist_ok=True)
    png(os.path.join(HALL, "hook.png"), 8, 10, hook)
    png(os.path.join(HALL, "inputs", "hook_input.png"), 8, 10, hook_input)
    png(os.path.join(HALL, "coin.png"), 6, 6, coin)
    png(os.path.join(HALL, "feather.png"), 6, 6, feather)
    png(os.path.join(HALL, "ring.png"), 12, 12, ring)
