#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Generates every asset of the game into Media/: four sprites, three bitmap
fonts, four sound effects and the music; and the desktop icons into
packaging/icons/. Needs python3-pil, sox, lame and
espeak-ng (scripts/install-deps tools); the generated files are committed,
so playing the game needs none of them.

Usage: tools/make_assets.py [media folder [icon folder]]
       (defaults: Media/ and packaging/icons/ beside tools/)"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from assets import fonts, icons, music, sounds, sprites  # noqa: E402


def main():
    root = Path(__file__).resolve().parent.parent
    media = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "Media"
    icon_folder = Path(sys.argv[2]) if len(sys.argv) > 2 else root / "packaging" / "icons"
    media.mkdir(parents=True, exist_ok=True)
    sprites.write_all(media)
    fonts.write_all(media)
    sounds.write_all(media)
    music.write_all(media)
    icons.write_all(icon_folder)
    for path in sorted(media.iterdir()) + sorted(icon_folder.iterdir()):
        print("%-28s %8d bytes" % (path.name, path.stat().st_size))


if __name__ == "__main__":
    main()
