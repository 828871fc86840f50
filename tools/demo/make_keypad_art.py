#!/usr/bin/env python3
"""Draws the attic computer's keypad buttons as SVG: ten digit keys and the erase and submit keys,
each a rounded key with its sign in seven-segment strokes (no text, so no font is needed).
Run from the repository root; writes demo/art/data/data/gui/buttons/*.svg."""
import os

OUT = "demo/art/data/data/gui/buttons"
W, H = 44, 44
# Segments a-g of a digit in a 16 x 26 box at (14, 9): (x, y, width, height).
SEGMENTS = {
    "a": (2, 0, 12, 3), "b": (13, 2, 3, 11), "c": (13, 13, 3, 11), "d": (2, 23, 12, 3),
    "e": (0, 13, 3, 11), "f": (0, 2, 3, 11), "g": (2, 11.5, 12, 3),
}
DIGITS = {
    0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc",
    8: "abcdefg", 9: "abcdfg",
}


def key(inner, colour="#d8e8d0"):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- A key of the attic computer's pad (made by tools/demo/make_keypad_art.py). -->
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{W}" height="{H}" viewBox="0 0 {W} {H}">
  <rect x="1" y="1" width="{W - 2}" height="{H - 2}" rx="7" ry="7" fill="#3c4438" stroke="#9aa88e" stroke-width="2"/>
  <rect x="5" y="5" width="{W - 10}" height="{H - 12}" rx="5" ry="5" fill="#566150"/>
  <g fill="{colour}">
{inner}  </g>
</svg>
"""


def digit(d):
    lines = ""
    for s in DIGITS[d]:
        x, y, w, h = SEGMENTS[s]
        lines += f'    <rect x="{14 + x}" y="{8 + y}" width="{w}" height="{h}" rx="1"/>\n'
    return lines


def main():
    os.makedirs(OUT, exist_ok=True)
    for d in range(10):
        with open(f"{OUT}/number_button_{d}_normal.svg", "w") as f:
            f.write(key(digit(d)))
    # Erase: an arrow pointing left; submit: a tick.
    erase = '    <path d="M10 21 L20 12 L20 17 L34 17 L34 25 L20 25 L20 30 Z"/>\n'
    with open(f"{OUT}/backspace_normal.svg", "w") as f:
        f.write(key(erase, "#f0d8a0"))
    tick = '    <path d="M10 22 L15 17 L20 22 L31 10 L36 15 L20 31 Z"/>\n'
    with open(f"{OUT}/submit_normal.svg", "w") as f:
        f.write(key(tick, "#a8f0a0"))


if __name__ == "__main__":
    main()
