#!/usr/bin/env python3
"""Makes a demo picture from another one rendered from its drawing, so that a drawing is changed in
one place. The build runs it for each line of demo/art/derived.txt:
    derive_picture.py <operation> <source.png> <picture.png> [arguments]
Operations:
    mask [min_alpha [x y w h]]  white where the source's alpha reaches min_alpha (default 128),
                                clear elsewhere; with a box, only that part of the source
    body [min_alpha [grow]]     white over the source's body: where its alpha reaches min_alpha
                                (default 128), the holes it encloses (a ring's eye) and a border
                                of grow pixels round it (default 0: a thin stroke is hard to hit),
                                clear elsewhere; an input mask that takes a click wherever the
                                player sees the thing
    mirror                      the source mirrored left to right
    light                       the source's alpha turned round: clear where it is opaque
    widen <width>               the source's two halves at the ends of a wider picture, the gap
                                filled with the source's middle repeated
    shade <factor>              every colour times factor (at most 255), alpha kept
    grey                        every colour turned to its grey, alpha kept
    copy                        the source as it is, under a second name
    pad <share>                 the source in the middle of a clear border of share times its
                                width and height on each side (an inventory cell fits the whole
                                picture to itself: the border keeps the thing off the cell's rim)
    crop <x> <y> <w> <h>        the part of the source in that box
    silhouette [min_alpha]      opaque black where the source's alpha reaches min_alpha (default
                                255), clear elsewhere
Pictures are read as rsvg-convert writes them (8-bit RGB or RGBA PNG files) and written as 8-bit RGBA.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise ValueError(path + ": truncated")
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(path + ": not 8-bit RGB or RGBA without interlacing")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    if len(raw) != (stride + 1) * height:
        raise ValueError(path + ": wrong amount of pixel data")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            elif kind != 0:
                raise ValueError(path + ": unknown row filter")
        rows.append([tuple(line[x * channels:x * channels + 3]) + ((line[x * 4 + 3],) if channels == 4 else (255,))
                     for x in range(width)])
        previous = line
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def mask(rows, min_alpha=128, x=0, y=0, w=None, h=None):
    w = len(rows[0]) - x if w is None else w
    h = len(rows) - y if h is None else h
    return [[(255, 255, 255, 255) if rows[y + j][x + i][3] >= min_alpha else (0, 0, 0, 0) for i in range(w)]
            for j in range(h)]


def body(rows, min_alpha=128, grow=0):
    h, w = len(rows), len(rows[0])
    solid = [[p[3] >= min_alpha for p in row] for row in rows]
    for _ in range(int(grow)):
        solid = [[any(solid[j][i] for j in range(max(0, y - 1), min(h, y + 2))
                      for i in range(max(0, x - 1), min(w, x + 2))) for x in range(w)] for y in range(h)]
    # The clear pixels the picture's edge reaches without crossing the body; the rest are its holes.
    outside = [[False] * w for _ in range(h)]
    edge = [(x, y) for y in range(h) for x in (0, w - 1)] + [(x, y) for x in range(w) for y in (0, h - 1)]
    while edge:
        x, y = edge.pop()
        if 0 <= x < w and 0 <= y < h and not solid[y][x] and not outside[y][x]:
            outside[y][x] = True
            edge += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    return [[(0, 0, 0, 0) if outside[y][x] else (255, 255, 255, 255) for x in range(w)] for y in range(h)]


def widen(rows, width):
    w = len(rows[0])
    half = w // 2
    middle = rows and [row[w // 4:w - w // 4] for row in rows]
    out = []
    for row, mid in zip(rows, middle):
        gap = width - w
        out.append(row[:half] + [mid[i % len(mid)] for i in range(gap)] + row[half:])
    return out


def pad(rows, share):
    w, h = len(rows[0]), len(rows)
    dx, dy = max(0, int(w * share + 0.5)), max(0, int(h * share + 0.5))
    clear = (0, 0, 0, 0)
    out = [[clear] * (w + 2 * dx) for _ in range(dy)]
    out += [[clear] * dx + row + [clear] * dx for row in rows]
    out += [[clear] * (w + 2 * dx) for _ in range(dy)]
    return out


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    operation, source, target, args = argv[0], argv[1], argv[2], [int(float(a)) if a.lstrip("-").isdigit() else
                                                                  float(a) for a in argv[3:]]
    rows = read_png(source)
    if operation == "mask":
        rows = mask(rows, *args)
    elif operation == "body":
        rows = body(rows, *args)
    elif operation == "mirror":
        rows = [row[::-1] for row in rows]
    elif operation == "light":
        rows = [[(r, g, b, 255 - a) for (r, g, b, a) in row] for row in rows]
    elif operation == "widen":
        rows = widen(rows, int(args[0]))
    elif operation == "shade":
        rows = [[tuple(min(255, int(c * args[0])) for c in p[:3]) + (p[3],) for p in row] for row in rows]
    elif operation == "silhouette":
        rows = [[(0, 0, 0, 255) if p[3] >= (args[0] if args else 255) else (0, 0, 0, 0) for p in row] for row in rows]
    elif operation == "copy":
        pass
    elif operation == "pad":
        rows = pad(rows, float(args[0]) if args else 0.0)
    elif operation == "crop":
        x, y, w, h = (int(a) for a in (args + [0, 0, 0, 0])[:4])
        if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > len(rows[0]) or y + h > len(rows):
            sys.stderr.write("derive_picture: the box to crop lies outside " + source + "\n")
            return 2
        rows = [row[x:x + w] for row in rows[y:y + h]]
    elif operation == "grey":
        rows = [[(int(0.3 * r + 0.59 * g + 0.11 * b),) * 3 + (a,) for (r, g, b, a) in row] for row in rows]
    else:
        sys.stderr.write("derive_picture: unknown operation " + operation + "\n")
        return 2
    write_png(target, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
