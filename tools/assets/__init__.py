# SPDX-License-Identifier: Zlib
"""Modules of the asset generator (tools/make_assets.py): glyph shapes, fonts,
sprites, the synthesiser, sound effects and music."""
