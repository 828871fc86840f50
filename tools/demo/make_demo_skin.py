#!/usr/bin/env python3
"""Writes the demo title's generated skin content: two image fonts, a frame-animation file, a
particle file, and the main menu's pictures and the descriptions of its 3-D animations (the other
pictures are drawn in demo/art and rendered by the build); run it from the repository root, then
make the animations from their descriptions:
    python3 tools/demo/make_demo_skin.py
    bash tools/demo/make_demo_animations.sh build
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


def text_pixels(text, scale):
    """The set pixels of a text in the dot alphabet (a space is blank), and its width and height."""
    dots = set()
    for index, ch in enumerate(text.upper()):
        rows = GLYPHS.get(ch)
        if not rows:
            continue
        for y in range(5):
            for x in range(3):
                if rows[y * 3 + x] == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            dots.add((index * 4 * scale + x * scale + dx, y * scale + dy))
    return dots, len(text) * 4 * scale - scale, 5 * scale


def quad(tag, texture, width, height, extra=""):
    """The description of one textured quad covering (0, 0) to (width, height) of its control (the
    animation's y axis points up, so the quad lies below its origin)."""
    return ("object %s\ntexture %s\nvertex 0 0 0 0 0\nvertex %d 0 0 1 0\nvertex %d %d 0 1 1\n"
            "vertex 0 %d 0 0 1\ntriangle 0 1 2\ntriangle 0 2 3\n%s") % (tag, texture, width, width, -height,
                                                                       -height, extra)


def main_menu():
    """The main menu: its background (plain 1024 wide, "_wide" 1366), two corner pictures in front of
    it, and the pictures and 3-D animations (descriptions in demo/animations/main_menu, made with
    a3dmake; in a folder of their own, since a folder with animations holds only animations) of the buttons start, options, credits, trophy room and exit in their normal and
    active looks."""
    import math

    folder = os.path.join(DATA, "gui", "main_menu")
    title, tw, th = text_pixels("VELMORA", 10)
    for name, width in (("background", 1024), ("background_wide", 1366)):
        left = (width - tw) // 2
        rows = []
        for y in range(768):
            sky = (30 + y // 8, 60 + y // 6, 110 + y // 8)
            row = []
            for x in range(width):
                hill = 560 + int(40 * math.sin(x / 90.0)) + int(15 * math.sin(x / 23.0))
                if (x - left, y - 90) in title:
                    row.append((250, 220, 120, 255))
                elif (x - left - 6, y - 96) in title:
                    row.append((40, 30, 20, 255))
                elif y > hill:
                    row.append((40, 90 + (y - hill) // 6, 50, 255))
                else:
                    row.append(sky + (255,))
            rows.append(row)
        png(os.path.join(folder, name + ".png"), width, 768, rows)
    for name, mirrored in (("corner_left", False), ("corner_right", True)):
        rows = []
        for y in range(160):
            row = []
            for x in range(160):
                cx = 159 - x if mirrored else x
                leaf = math.hypot(cx - 30, y - 130) < 30 or math.hypot(cx - 70, y - 145) < 18 or \
                    (abs(cx - 12 - (159 - y) * 0.4) < 4 and y > 20)
                row.append((60, 130, 60, 255) if leaf else (0, 0, 0, 0))
            rows.append(row)
        png(os.path.join(folder, name + ".png"), 160, 160, rows)

    os.makedirs(os.path.join("demo", "animations", "main_menu"), exist_ok=True)
    buttons = (("start", "Start"), ("options", "Options"), ("credits", "Credits"), ("trophy_room", "Trophy room"),
               ("exit", "Exit"))
    for name, label in buttons:
        dots, lw, lh = text_pixels(label, 4)
        for state, face, ink in (("normal", (70, 50, 110), (240, 230, 200)), ("active", (120, 90, 170),
                                                                              (255, 240, 120))):
            rows = []
            for y in range(48):
                row = []
                for x in range(192):
                    edge = x < 3 or y < 3 or x >= 189 or y >= 45
                    corner = (x < 3 or x >= 189) and (y < 3 or y >= 45)
                    if corner:
                        row.append((0, 0, 0, 0))
                    elif edge:
                        row.append((230, 190, 90, 255))
                    elif (x - (192 - lw) // 2, y - (48 - lh) // 2) in dots:
                        row.append(ink + (255,))
                    else:
                        shade = max(0, 24 - y) // 2
                        row.append((face[0] + shade, face[1] + shade, face[2] + shade, 255))
                rows.append(row)
            stem = "%s_%s" % (name, state)
            png(os.path.join(folder, "buttons", stem + ".png"), 192, 48, rows)
            comment = "# The main menu's %s button, %s (data/gui/main_menu/buttons/%s.a3d, beside its texture).\n" % (
                label.lower(), state, stem)
            pulse = "fade 0 1\nfade 0.6 0.8\nfade 1.2 1\nloop\n" if state == "active" else ""
            with open(os.path.join("demo", "animations", "main_menu", stem + ".txt"), "w") as f:
                f.write(comment + quad("button", stem + ".png", 192, 48, pulse))


def loading_np():
    """The loading effect's animation (data/gui/loading_np/loading_np.a3d): a dark veil over the
    screen's snapshot with a turning wheel of dots."""
    import math

    folder = os.path.join(DATA, "gui", "loading_np")
    rows = []
    for y in range(64):
        row = []
        for x in range(64):
            a = math.atan2(y - 31.5, x - 31.5)
            d = math.hypot(x - 31.5, y - 31.5)
            spoke = (a / (2 * math.pi) * 8) % 1
            lit = 20 < d < 30 and spoke < 0.45
            row.append((240, 220, 150, int(255 * (0.3 + 0.7 * ((a + math.pi) / (2 * math.pi))))) if lit else
                       (0, 0, 0, 0))
        rows.append(row)
    png(os.path.join(folder, "loading_wheel.png"), 64, 64, rows)
    png(os.path.join(folder, "loading_veil.png"), 4, 4, [[(0, 0, 0, 160)] * 4 for _ in range(4)])
    with open(os.path.join("demo", "animations", "loading_np.txt"), "w") as f:
        f.write("# The loading effect (data/gui/loading_np/loading_np.a3d): a veil fading in over the screen\n"
                "# and a wheel of dots in its middle that pulses for ever.\n")
        f.write("object veil\ntexture loading_veil.png\nvertex -640 -384 0 0 1\nvertex 640 -384 0 1 1\n"
                "vertex 640 384 0 1 0\nvertex -640 384 0 0 0\ntriangle 0 2 1\ntriangle 0 3 2\n"
                "fade 0 0\nfade 0.5 1\nfade 1 1\nloop\n\n")
        f.write("object wheel\ntexture loading_wheel.png\nvertex -32 -32 0 0 1\nvertex 32 -32 0 1 1\n"
                "vertex 32 32 0 1 0\nvertex -32 32 0 0 0\ntriangle 0 2 1\ntriangle 0 3 2\n"
                "scale 0 1 1 1\nscale 0.5 1.2 1.2 1\nscale 1 1 1 1\nloop\n")


def balloon():
    """The dialog balloon's frame: a cream middle in a brown rim with rounded corners."""
    import math

    rows = []
    for y in range(24):
        row = []
        for x in range(24):
            cx, cy = min(x, 23 - x), min(y, 23 - y)
            d = math.hypot(max(0, 6 - cx), max(0, 6 - cy))
            if d > 6:
                row.append((0, 0, 0, 0))
            elif d > 4 or cx < 2 or cy < 2:
                row.append((110, 70, 30, 255))
            else:
                row.append((255, 246, 220, 245))
        rows.append(row)
    png(os.path.join(DATA, "gui", "frames", "balloon.png"), 24, 24, rows)


if __name__ == "__main__":
    font("main", 3, "The demo's menu font: a 3x5 dot alphabet, each dot 3 pixels")
    font("small", 1, "The demo's small font: the same alphabet, one pixel a dot")
    fire()
    spark()
    main_menu()
    loading_np()
    balloon()
