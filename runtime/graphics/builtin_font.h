// SPDX-License-Identifier: Zlib
// The built-in 8 x 8 font: always available, used at start-up before any font
// file is found and whenever a font file cannot be loaded.
#pragma once

#include <cstdint>

#include "runtime/graphics/image.h"

namespace tessary {

// 5 x 6 glyph masks of characters 32 ... 127: bit 5 * row + column set = inked.
extern const std::uint32_t kBuiltinGlyphMasks[96];

// The 128 x 64 font image: white strokes with a dark outline, one 8 x 8 cell
// per character in 16 columns, codes 0 ... 31 empty.
bool BuildBuiltinFontImage(ImageBuffer& image);

// Puts the built-in font into font slot `font` (0 ... 31) at scale 4.0: uploads
// the image to texture slot 65504 + font and gives every code a fixed 8-pixel cell.
void InstallBuiltinFont(int font);

}  // namespace tessary
