#!/usr/bin/env python3
"""Writes the demo title's generated skin content: images, two image fonts, a frame-animation
file and a particle file. Everything is drawn here; run it from the repository root:
    python3 tools/demo/make_demo_skin.py
"""
import os
import struct
import zlib

DATA = os.path.join("demo", "packages", "data", "data")

# A 3x5 pixel alphabet: one string of five rows per character, "#" set.
GLYPHS = {
    "A": ".#.#.####.##.#.", "B": "##.#.###.#.###.", "C": ".###..#..#...##", "D": "##.#.##.##.###.",
    "E": "####..####..###", "F": "####..####..#..", "G": ".###..#.##.#.##", "H": "#.##.#####.##.#",
    "I": "###.#..#..#.###", "J": "..#..#..##.#.#.", "K": "#.##.###.#.##.#", "L": "#..#..#..#..###",
    "M": "#.########.##.#", "N": "##.#.##.##.##.#", "O": ".#.#.##.##.#.#.", "P": "##.#.###.#..#..",
    "Q": ".#.#.##.##.#.##", "R": "##.#.###.#.##.#", "S": ".###...#...###.", "T": "###.#..#..#..#.",
    "U": "#.##.##.##.####", "V": "#.##.##.##.#.#.", "W": "#.##.##.#####.#", "X": "#.##.#.#.#.##.#",
    "Y": "#.##.#.#..#..#.", "Z": "###..#.#.#..###", "0": "####.##.##.####", "1": ".#.##..#..#.###",
    "2": "##...#.#.#..###", "3": "##...#.#...###.", "4": "#.##.####..#..#", "5": "####..##...###.",
    "6": ".###..####.####", "7": "###..#.#..#..#.", "8": "####.#####.####", "9": "####.####..###.",
    "-": "......###......", ".": ".............#.", "!": ".#..#..#.....#.",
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


def button():
    w, h = 96, 32
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            edge = x < 2 or y < 2 or x >= w - 2 or y >= h - 2
            shade = 90 + y * 3
            row.append((40, 40, 40, 255) if edge else (shade, shade // 2 + 40, 160, 255))
        rows.append(row)
    png(os.path.join(DATA, "gui", "common", "button.png"), w, h, rows)


def fire():
    """A strip of three 16x16 flame frames and its frame file with the frames trimmed."""
    frames = 3
    rows = []
    for y in range(16):
        row = []
        for x in range(16 * frames):
            f, fx = divmod(x, 16)
            top = 4 + 3 * f
            lit = y >= top and abs(fx - 8) <= (y - top) // 2
            row.append((255, 120 + 40 * f, 20, 255) if lit else (0, 0, 0, 0))
        rows.append(row)
    png(os.path.join(DATA, "gui", "common", "fire.png"), 16 * frames, 16, rows)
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
    rows = [[(255, 255, 255, max(0, 255 - 40 * (abs(x - 3) + abs(y - 3)))) for x in range(7)] for y in range(7)]
    png(os.path.join(DATA, "particles", "spark.png"), 7, 7, rows)
    record = struct.pack("<4x i f ff f f B3x", 20, -1.0, 0.5, 1.5, 0.0, 1.0, 0)
    record += struct.pack("<8f", 50, 150, 0, 10, 0, 0, 0, 0)  # speeds, gravity, accelerations in hundredths
    record += struct.pack("<6f", 1.0, 0.2, 0.5, 0.0, 3.0, 0.5)  # size and spin
    record += struct.pack("<8f", 1.0, 0.9, 0.4, 1.0, 1.0, 0.3, 0.1, 0.0)  # colours at birth and death
    record += struct.pack("<2f", 0.2, 0.1)
    assert len(record) == 128
    with open(os.path.join(DATA, "particles", "sparkle.psi"), "wb") as f:
        f.write(record)


def manor():
    """The objects of the engine's demo scenes hall, attic and cellar: a backdrop and a few objects
    each, plain shapes in the scene's colours. The cellar is the scene to search: six items to find
    by name, the two jug halves being the pieces of one item."""
    scenes = {
        "hall": ((120, 80, 50), {"door": (90, 60, 30), "chest": (150, 110, 40), "key": (230, 200, 60)}),
        "attic": ((110, 100, 90), {"trunk": (100, 70, 40), "lamp": (240, 220, 120), "vase": (70, 120, 180)}),
        "cellar": ((60, 60, 70), {"barrel": (120, 80, 40), "candle": (250, 240, 200),
                                  "bottle": (40, 160, 70), "cheese": (240, 210, 60), "spoon": (190, 190, 200),
                                  "rope": (170, 130, 80), "jug_left": (200, 90, 60), "jug_right": (200, 90, 60)}),
    }
    for scene, (back, objects) in scenes.items():
        folder = os.path.join(DATA, "objects", "manor", scene)
        shade = tuple(max(0, c - 30) for c in back)
        rows = [[back + (255,) if (x // 8 + y // 8) % 2 else shade + (255,) for x in range(64)] for y in range(48)]
        png(os.path.join(folder, scene + "_back.png"), 64, 48, rows)
        for name, colour in objects.items():
            rows = [[colour + (255 if abs(x - 7.5) + abs(y - 7.5) < 8 else 0,) for x in range(16)] for y in range(16)]
            png(os.path.join(folder, name + ".png"), 16, 16, rows)


def glow():
    """The hall script's glow: a soft warm disc, clear at its rim, that the script fades in."""
    import math
    rows = [[(255, 220, 140, max(0, min(255, int(round(255 * (1 - math.hypot(x - 15.5, y - 15.5) / 16))))))
             for x in range(32)] for y in range(32)]
    png(os.path.join(DATA, "objects", "manor", "hall", "effects", "glow.png"), 32, 32, rows)


def lantern():
    """The lantern's ray (a soft white disc), a darkness picture and an ultra-violet sign it lights,
    the in-hand key and the container's close button."""
    import math
    rows = [[(255, 255, 255, max(0, min(255, int(round(255 * (1 - math.hypot(x - 31.5, y - 31.5) / 32) * 1.6)))))
             for x in range(64)] for y in range(64)]
    png(os.path.join(DATA, "gui", "lantern", "lantern_ray.png"), 64, 64, rows)
    # The light a darkness is seen through: clear at the centre, opaque at the border.
    rows = [[(255, 255, 255, 255 - a) for (_, _, _, a) in row] for row in rows]
    png(os.path.join(DATA, "gui", "lantern", "lantern_light.png"), 64, 64, rows)
    # A container frame's border: six gold pixels with a dark inner line around a clear middle.
    rows = [[(0, 0, 0, 0) if 6 <= x < 18 and 6 <= y < 18 else
             (90, 60, 20, 255) if 5 <= x < 19 and 5 <= y < 19 else (220, 180, 70, 255) for x in range(24)]
            for y in range(24)]
    png(os.path.join(DATA, "gui", "frames", "container.png"), 24, 24, rows)
    folder = os.path.join(DATA, "objects", "manor", "lantern")
    rows = [[(10, 14, 40, 235) if (x // 16 + y // 16) % 2 else (20, 20, 50, 235) for x in range(128)]
            for y in range(128)]
    png(os.path.join(folder, "darkness.png"), 128, 128, rows)

    def star(x, y, cx, cy, r):
        a = math.atan2(y - cy, x - cx)
        return math.hypot(x - cx, y - cy) < r * (0.55 + 0.45 * abs(math.cos(2.5 * a)))

    rows = [[(190, 90, 255, 255) if star(x, y, 24, 24, 20) or star(x, y, 72, 24, 20) else (0, 0, 0, 0)
             for x in range(96)] for y in range(48)]
    png(os.path.join(folder, "uv_sign.png"), 96, 48, rows)
    rows = [[(230, 200, 60, 255) if (abs(x - 11) < 9 and abs(y - 11) < 9 and math.hypot(x - 11, y - 11) > 4)
             or (abs(y - 11) < 3 and 11 <= x < 44) or (38 <= x < 44 and 11 <= y < 22) else (0, 0, 0, 0)
             for x in range(48)] for y in range(24)]
    png(os.path.join(folder, "key_in_hand.png"), 48, 24, rows)
    for state, colour in (("normal", (200, 40, 40)), ("active", (240, 80, 60)), ("selected", (150, 20, 20))):
        rows = []
        for y in range(24):
            row = []
            for x in range(24):
                d = math.hypot(x - 11.5, y - 11.5)
                cross = abs((x - 11.5) - (y - 11.5)) < 1.6 or abs((x - 11.5) + (y - 11.5)) < 1.6
                if d < 11:
                    row.append((255, 255, 255, 255) if cross and d < 7 else colour + (255,))
                else:
                    row.append((0, 0, 0, 0))
            rows.append(row)
        png(os.path.join(DATA, "gui", "buttons", "container_close_" + state + ".png"), 24, 24, rows)


def interface():
    """The panel shown during play: a strip along the bottom (plain 1024 wide, "_wide" 1366), two
    corner pictures and the four states of the menu button."""
    import math

    folder = os.path.join(DATA, "gui", "interface")
    for name, width in (("strip", 1024), ("strip_wide", 1366)):
        rows = [[(90, 60, 40, 255) if y > 3 else (200, 160, 90, 255) for x in range(width)] for y in range(64)]
        png(os.path.join(folder, name + ".png"), width, 64, rows)
    for name, mirrored in (("corner_left", False), ("corner_right", True)):
        rows = []
        for y in range(48):
            row = []
            for x in range(48):
                cx = 47 - x if mirrored else x  # the corner's square edge on the window's side
                d = math.hypot(cx, 47 - y)
                row.append((200, 160, 90, 255) if d < 44 else (0, 0, 0, 0))
            rows.append(row)
        png(os.path.join(folder, name + ".png"), 48, 48, rows)
    for state, colour in (("normal", (60, 90, 140)), ("active", (90, 130, 190)), ("selected", (40, 60, 100)),
                          ("disabled", (110, 110, 110))):
        rows = [[(230, 230, 230, 255) if x in (0, 95) or y in (0, 31) else colour + (255,) for x in range(96)]
                for y in range(32)]
        png(os.path.join(folder, "menu_" + state + ".png"), 96, 32, rows)


if __name__ == "__main__":
    font("main", 3, "The demo's menu font: a 3x5 dot alphabet, each dot 3 pixels")
    font("small", 1, "The demo's small font: the same alphabet, one pixel a dot")
    button()
    fire()
    spark()
    manor()
    glow()
    lantern()
    interface()
