// SPDX-License-Identifier: Zlib
// Bitmap fonts: 32 font slots whose images are grids of 16 character cells per
// row, a current font with a per-font scale, text drawing and text measuring, with fixed
// (one cell per character) or proportional (measured glyph widths) spacing.
//
// A font image is 16 columns of equal cells, a cell being the image's width / 16
// pixels wide. An image at least as wide as it is high holds 8 rows, characters 0 ...
// 127, cells image height / 8 high; a taller one 16 rows, characters 0 ... 255,
// cells height / 16 high. Character c sits in column c % 16 of row c / 16, counted
// from the top-left cell (so "A", 65, is in row 4, column 1). Transparent pixels are
// the background: alpha 0, or in an image without alpha the key colour of fonts
// (SetKeyColour; black until set). A character's proportional width runs from its
// first to its last column with any ink, plus one pixel when the cell has room; an
// empty cell is a full cell wide, and the space is as wide as "j".
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Loads a BMP or PNG font image into font slot 0 ... 31 and makes it current at
// scale 1.0. An empty path empties the slot's image. A font number out of
// range records error 7 and loads into the current font instead; a missing or
// undecodable file records error 3 and installs the built-in font (scale 4.0).
void LoadFontFile(const RtString& path, int font);

// Largest font scale, either sign: a glyph of it is already far wider than
// any screen.
inline constexpr double kMaxFontScale = 1024.0;

// Makes the font current and sets its scale; error 7 and no change for a
// font number outside 0 ... 31. The scale is kept as a float, clamped to
// -kMaxFontScale ... kMaxFontScale; NaN counts as 0 (the text then has no
// size). A negative scale draws the text mirrored to the left.
void UseFont(int font, double scale);

// Draws the text in the current font with its top-left corner at the next
// whole pixel at or after x, y. A character code 0 (after reduction to the
// font's 128 or 256 codes) ends the text.
void RenderText(const RtString& text, double x, double y, int proportional);

// Width in whole pixels of the text in the current font at its scale,
// truncated towards zero; a width beyond the int range gives +-INT_MAX.
int MeasureText(const RtString& text, int proportional);

}  // namespace tessary
