#!/usr/bin/env python3
"""Writes the demo title's generated skin content: two image fonts, a frame-animation file and a
particle file (the pictures are drawn in demo/art and rendered by the build); run it from the
repository root:
    python3 tools/demo/make_demo_skin.py
"""
import os
import struct
import zlib

DATA = os.path.join("demo", "packages", "data", "data")

# A 3x5 pixel alphabet: one string of five rows per character, "#" set.
GLYPHS = {
    "A": ".#.#.#####.##.#", "B": "##.#.###.#.###.", "C": ".###..#..#...##", "D": "##.#.##.##.###.",
    "E": "####..####..###", "F": "####..####..#..", "G": ".###..#.##.#.##", "H": "#.##.#####.##.#",
    "I": "###.#..#..#.###", "J": "..#..#..##.#.#.", "K": "#.##.###.#.##.#", "L": "#..#..#..#..###",
    "M": "#.########.##.#", "N": "##.#.##.##.##.#", "O": ".#.#.##.##.#.#.", "P": "##.#.###.#..#..",
    "Q": ".#.#.##.##.#.##", "R": "##.#.###.#.##.#", "S": ".###...#...###.", "T": "###.#..#..#..#.",
    "U": "#.##.##.##.####", "V": "#.##.##.##.#.#.", "W": "#.##.##.#####.#", "X": "#.##.#.#.#.##.#",
    "Y": "#.##.#.#..#..#.", "Z": "###..#.#.#..###", "0": "####.##.##.####", "1": ".#.##..#..#.###",
    "2": "##...#.#.#..###", "3": "##...#.#...###.", "4": "#.##.####..#..#", "5": "####..##...###.",
    "6": ".###..####.####", "7": "###..#.#..#..#.", "8": "####.#####.####", "9": "####.####..###.",
    "-": "......###......", ".": ".............#.", "!": ".#..#..#.....#.", "/": "..#..#.#.#..#..",
}


def png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def font(name, scale, comment):
    """An image font of the alphabet above, each dot scale x scale pixels, white with alpha."""
    chars = sorted(GLYPHS)
    cell_w, cell_h = 4 * scale, 6 * scale
    width, height = cell_w * len(chars), cell_h
    pixels = [[(255, 255, 255, 0)] * width for _ in range(height)]
    lines = ["# " + comment, "height %d" % (cell_h + scale), "ascent %d" % (5 * scale), "page 0 %s_0.png" % name,
             "glyph 32 0 0 0 0 0 0 0 %d" % cell_w]
    for index, ch in enumerate(chars):
        rows = GLYPHS[ch]
        for y in range(5):
            for x in range(3):
                if rows[y * 3 + x] == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels[y * scale + dy][index * cell_w + x * scale + dx] = (255, 255, 255, 255)
        lines.append("glyph %d 0 %d 0 %d %d 0 0 %d" % (ord(ch), index * cell_w, 3 * scale, 5 * scale, cell_w))
        if ch.isalpha():  # the lower-case letters draw as the capitals
            lines.append("glyph %d 0 %d 0 %d %d 0 0 %d" % (ord(ch.lower()), index * cell_w, 3 * scale, 5 * scale,
                                                         cell_w))
    png(os.path.join(DATA, "fonts", name + "_0.png"), width, height, pixels)
    with open(os.path.join(DATA, "fonts", name + ".txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def fire():
    """The frame file of the flame strip fire.png (drawn in demo/art): three 16x16 frames, each
    trimmed to the rows below its top."""
    frames = 3
    # An object stream: its header ("tovak::io::Stream" and the options word 2), then the frames.
    data = b"tovak::io::Stream" + struct.pack("<I", 2)
    data += struct.pack("<Bi", 0, frames)
    for f in range(frames):
        top = 4 + 3 * f
        data += struct.pack("<B6i", 0, 16 * f, top, 16 * f + 16, 16, 0, top)
    data += struct.pack("<ii", 16, 16)
    with open(os.path.join(DATA, "gui", "common", "fire_anim.dat"), "wb") as f:
        f.write(data)


def spark():
    """The particle file of the sparkle, whose picture spark.png is drawn in demo/art."""
    record = struct.pack("<4x i f ff f f B3x", 20, -1.0, 0.5, 1.5, 0.0, 1.0, 0)
    record += struct.pack("<8f", 50, 150, 0, 10, 0, 0, 0, 0)  # speeds, gravity, accelerations in hundredths
    record += struct.pack("<6f", 1.0, 0.2, 0.5, 0.0, 3.0, 0.5)  # size and spin
    record += struct.pack("<8f", 1.0, 0.9, 0.4, 1.0, 1.0, 0.3, 0.1, 0.0)  # colours at birth and death
    record += struct.pack("<2f", 0.2, 0.1)
    assert len(record) == 128
    with open(os.path.join(DATA, "particles", "sparkle.psi"), "wb") as f:
        f.write(record)


if __name__ == "__main__":
    font("main", 3, "The demo's menu font: a 3x5 dot alphabet, each dot 3 pixels")
    font("small", 1, "The demo's small font: the same alphabet, one pixel a dot")
    fire()
    spark()
