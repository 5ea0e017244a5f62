# SPDX-License-Identifier: Zlib
"""Renders the game's three bitmap fonts from the glyph shapes in glyphs.py.

Every font is a grid of 16 columns by 8 rows (character codes 0-127) in an
RGBA image whose background is fully transparent, which is what the runtime's
font loader measures glyph widths from."""

from PIL import Image

from . import glyphs

COLUMNS = 16
ROWS = 8


def _lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def _cell_origin(code, cell_w, cell_h):
    return (code % COLUMNS) * cell_w, (code // COLUMNS) * cell_h


def computer_font(top, bottom, shade):
    """A bevelled dot font: each glyph pixel is a 4 x 4 block whose lower and
    right edge is darker, coloured by a vertical gradient from top to bottom."""
    cell_w, cell_h, block = 24, 32, 4
    image = Image.new("RGBA", (COLUMNS * cell_w, ROWS * cell_h), (0, 0, 0, 0))
    px = image.load()
    for code in range(32, 127):
        shape = glyphs.rows(chr(code))
        if shape is None:
            continue
        ox, oy = _cell_origin(code, cell_w, cell_h)
        ox += (cell_w - glyphs.WIDTH * block) // 2
        for r, line in enumerate(shape):
            colour = _lerp(top, bottom, r / (glyphs.HEIGHT - 1))
            dark = _lerp(colour, shade, 0.55)
            for c, mark in enumerate(line):
                if mark != "#":
                    continue
                for dy in range(block):
                    for dx in range(block):
                        edge = dx == block - 1 or dy == block - 1
                        rgb = dark if edge else colour
                        px[ox + c * block + dx, oy + r * block + dy] = rgb + (255,)
    return image


def title_font():
    """A heavy outlined font: every stroke is doubled to the right, filled with a
    cold gradient and wrapped in a dark one-pixel outline."""
    cell_w, cell_h, block = 32, 40, 4
    top, bottom, outline = (225, 255, 255), (30, 110, 250), (8, 12, 40)
    image = Image.new("RGBA", (COLUMNS * cell_w, ROWS * cell_h), (0, 0, 0, 0))
    px = image.load()
    for code in range(32, 127):
        shape = glyphs.rows(chr(code))
        if shape is None:
            continue
        inked = set()
        for r, line in enumerate(shape):
            for c, mark in enumerate(line):
                if mark == "#":
                    inked.add((c, r))
                    inked.add((c + 1, r))
        ox, oy = _cell_origin(code, cell_w, cell_h)
        ox += 3
        oy += 3
        fill = set()
        for c, r in inked:
            for dy in range(block):
                for dx in range(block):
                    fill.add((c * block + dx, r * block + dy))
        glyph_h = glyphs.HEIGHT * block
        for x, y in fill:
            band = 1.0 if y % block == 0 and y < glyph_h // 2 else 0.0
            colour = _lerp(top, bottom, y / (glyph_h - 1))
            colour = _lerp(colour, (255, 255, 255), 0.35 * band)
            px[ox + x, oy + y] = colour + (255,)
        for x, y in fill:
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if (nx, ny) not in fill:
                    px[ox + nx, oy + ny] = outline + (255,)
    return image


def write_all(media):
    computer_font((255, 140, 120), (190, 10, 20), (40, 0, 0)).save(
        media / "computerfont_red.png")
    computer_font((255, 250, 150), (250, 160, 0), (60, 30, 0)).save(
        media / "computerfont_yellow.png")
    title_font().save(media / "smalfont.png")
