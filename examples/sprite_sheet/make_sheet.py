#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Draws sheet.png, the sprite sheet of the sprite_sheet example: eight frames of a
spinning coin, 32 x 32 pixels each, in one row with two transparent columns
between frames (filtered drawing of a frame then never picks up its neighbour's
pixels). Pure Python (zlib and struct only); the PNG is committed, so building the
example needs none of this.

Usage: make_sheet.py [output, default sheet.png beside this script]"""

import math
import struct
import sys
import zlib
from pathlib import Path

FRAME = 32
GAP = 2
FRAMES = 8


def coin_pixel(frame, x, y):
    """RGBA of pixel (x, y) of a frame: the coin turned by frame/FRAMES of a half turn."""
    turn = math.cos(math.pi * frame / FRAMES)
    rx = max(1.5, 14.0 * abs(turn))
    ry = 14.0
    dx = (x + 0.5 - FRAME / 2) / rx
    dy = (y + 0.5 - FRAME / 2) / ry
    d = dx * dx + dy * dy
    if d > 1.0:
        return (0, 0, 0, 0)
    if d > 0.72:  # the rim
        return (150, 96, 20, 255)
    # The face: gold, lit from the upper left, with a raised bar across it that
    # shows which way the coin faces.
    light = 1.0 - 0.35 * (dx + dy + 1.4) / 2.8
    r, g, b = 250 * light, 196 * light, 60 * light
    if abs(dy) < 0.18 and abs(dx) < 0.55:
        r, g, b = (255, 240, 150) if turn >= 0 else (200, 120, 30)
    return (int(r), int(g), int(b), 255)


def sheet_rows():
    width = FRAMES * FRAME + (FRAMES - 1) * GAP
    rows = []
    for y in range(FRAME):
        row = bytearray([0])  # filter type 0
        for x in range(width):
            frame, fx = divmod(x, FRAME + GAP)
            row += bytes(coin_pixel(frame, fx, y) if fx < FRAME else (0, 0, 0, 0))
        rows.append(bytes(row))
    return width, rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent / "sheet.png"
    width, rows = sheet_rows()
    write_png(out, width, FRAME, rows)


if __name__ == "__main__":
    main()
