# SPDX-License-Identifier: Zlib
"""The game's desktop icons: the player's ship from the sprite art, drawn on a
dark rounded tile at 48, 64, 128 and 256 pixels, each cell of the art a whole
number of pixels so that the pixel art stays sharp."""

from PIL import Image, ImageDraw

from assets.sprites import PALETTE, PLAYER

SIZES = (48, 64, 128, 256)
BACKGROUND = (12, 18, 40, 255)


def _icon(size):
    rows, cols = len(PLAYER), len(PLAYER[0])
    # The art takes 3/4 of the tile, rounded down to whole pixels per cell.
    cell = max(1, size * 3 // 4 // max(rows, cols))
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 6, fill=BACKGROUND)
    left = (size - cols * cell) // 2
    top = (size - rows * cell) // 2
    for r, row in enumerate(PLAYER):
        for c, mark in enumerate(row):
            if mark != ".":
                x, y = left + c * cell, top + r * cell
                draw.rectangle((x, y, x + cell - 1, y + cell - 1), fill=PALETTE[mark] + (255,))
    return image


def write_all(folder):
    folder.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        _icon(size).save(folder / ("vexolids-%d.png" % size))
