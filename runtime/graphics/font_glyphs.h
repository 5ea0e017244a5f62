// SPDX-License-Identifier: Zlib
// Glyph measuring for bitmap fonts: the cell layout of a font image and the
// per-character metrics (first inked column, advance, texture span) that text
// drawing and measuring read. Runs once per font load, never while drawing.
#pragma once

#include "runtime/graphics/font_tables.h"
#include "runtime/graphics/image.h"

namespace tessary {

// A font image is 16 columns of equal cells: 8 rows (codes 0 ... 127) when it is
// at least as wide as high, else 16 rows (codes 0 ... 255).
struct FontLayout {
    int rows;
    int characters;
    int cell_width;
    int cell_height;
};
FontLayout FontLayoutFor(int image_width, int image_height);

// Fills the 256 glyph records of `font` from the image's alpha channel. In a
// 128-character font codes 128 ... 255 get the records of 0 ... 127.
void BuildGlyphTable(FontTables& fonts, int font, const ImageBuffer& image);

}  // namespace tessary
