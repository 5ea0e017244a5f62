# SPDX-License-Identifier: Zlib
"""Pixel-art sprites of the game, drawn on a small grid and scaled up by whole
pixels. Transparent pixels have alpha 0 and take the colour of their opaque
neighbours so that filtered scaling leaves no dark fringe."""

from PIL import Image

SCALE = 3

PALETTE = {
    "W": (240, 250, 255), "C": (70, 210, 230), "B": (30, 120, 190),
    "D": (20, 50, 100), "O": (255, 150, 30), "Y": (255, 235, 90),
    "R": (230, 40, 40), "P": (120, 40, 150), "M": (180, 80, 210),
    "L": (240, 200, 255), "G": (90, 255, 120),
}

PLAYER = [
    ".......CC.......",
    ".......CC.......",
    "......CWWC......",
    "......CWWC......",
    ".....BCWWCB.....",
    ".....BCBBCB.....",
    "....BBCBBCBB....",
    ".R..BCCCCCCB..R.",
    ".W.BBCWCCWCBB.W.",
    ".WBBCCWCCWCCBBW.",
    "BWBCCCCCCCCCCBWB",
    "BWCCCBBBBBBCCCWB",
    "BBCCBB.DD.BBCCBB",
    ".DDBB..DD..BBDD.",
    "..OO...OO...OO..",
    "...O...OO...O...",
]

# The shot leaves from the ship's nose: the sprite is as wide as the ship and
# its bolt sits in the middle columns.
PLAYER_SHOT = [
    ".......YY.......",
    "......YWWY......",
    ".......WW.......",
    ".......WW.......",
    ".......YY.......",
    ".......OO.......",
    "................",
    "................",
]

ENEMY = [
    "..P..........P..",
    "..PP........PP..",
    "...PPMMMMMMPP...",
    "..PMMMMMMMMMMP..",
    ".PMMLLMMMMLLMMP.",
    "PMMMLGGMMGGLMMMP",
    "PMMMMGGMMGGMMMMP",
    ".PMMMMMMMMMMMMP.",
    "..PMMYMMMMYMMP..",
    "...PMMYYYYMMP...",
    "..P..PMMMMP..P..",
    ".P....PMMP....P.",
    ".P.....PP.....P.",
    "P..............P",
]

# Fired from the enemy's top-left corner: the bolt is drawn below the enemy's
# centre so that it appears to leave its underside.
ENEMY_SHOT = ["................"] * 11 + [
    ".......RR.......",
    "......RYYR......",
    ".......YY.......",
    "......RYYR......",
    ".......RR.......",
]


def _render(art):
    width = len(art[0])
    if any(len(row) != width for row in art):
        raise ValueError("ragged sprite rows")
    image = Image.new("RGBA", (width * SCALE, len(art) * SCALE), (0, 0, 0, 0))
    px = image.load()
    for r, row in enumerate(art):
        for c, mark in enumerate(row):
            if mark == ".":
                continue
            for dy in range(SCALE):
                for dx in range(SCALE):
                    px[c * SCALE + dx, r * SCALE + dy] = PALETTE[mark] + (255,)
    _bleed(image)
    return image


def _bleed(image):
    px = image.load()
    w, h = image.size
    for y in range(h):
        for x in range(w):
            if px[x, y][3] != 0:
                continue
            near = [px[nx, ny] for nx in (x - 1, x, x + 1) for ny in (y - 1, y, y + 1)
                    if 0 <= nx < w and 0 <= ny < h and px[nx, ny][3] == 255]
            if near:
                rgb = tuple(sum(p[i] for p in near) // len(near) for i in range(3))
                px[x, y] = rgb + (0,)


def write_all(media):
    _render(PLAYER).save(media / "player.png")
    _render(PLAYER_SHOT).save(media / "player_bullet.png")
    _render(ENEMY).save(media / "enemy.png")
    _render(ENEMY_SHOT).save(media / "enemy_bullet.png")
