#!/usr/bin/env python3
"""Writes the demo title's generated skin content: images, two image fonts, a frame-animation
file, a particle file and the descriptions of the main menu's 3-D animations. Everything is drawn
here; run it from the repository root, then make the animations from their descriptions:
    python3 tools/demo/make_demo_skin.py
    bash tools/demo/make_demo_animations.sh build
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


def logo():
    """The publisher logo the logo screen finds under data/logo (an animation in a sub-folder)."""
    import shutil

    folder = os.path.join(DATA, "logo", "velmora")
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(os.path.join(DATA, "animations", "logo.png"), os.path.join(folder, "logo.png"))


def intro():
    """The intro where the start-up looks for it (data/animations/intro/intro.a3d), with its
    pictures beside it; the animation itself is made from demo/animations/intro.txt."""
    import shutil

    folder = os.path.join(DATA, "animations", "intro")
    os.makedirs(folder, exist_ok=True)
    for name in ("intro_backdrop.png", "intro_panel.png"):
        shutil.copyfile(os.path.join(DATA, "animations", name), os.path.join(folder, name))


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
    main_menu()
    loading_np()
    balloon()
    logo()
    intro()
