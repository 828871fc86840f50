#!/usr/bin/env python3
"""Writes the demo title's generated skin content: a frame-animation file and a particle file (the
pictures are drawn in demo/art and rendered by the build, the image fonts rasterised by the build's
demofont); run it from the repository root:
    python3 tools/demo/make_demo_skin.py
"""
import os
import struct

DATA = os.path.join("demo", "packages", "data", "data")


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
    fire()
    spark()
