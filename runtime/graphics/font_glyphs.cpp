// SPDX-License-Identifier: Zlib
// Glyph measuring for bitmap fonts (see font_glyphs.h).
#include "runtime/graphics/font_glyphs.h"

#include <algorithm>

#include "runtime/graphics/texture_store_internal.h"

namespace tessary {
namespace {

constexpr int kCodeSpace = 32;
constexpr int kCodeJ = 106;

bool ColumnHasInk(const ImageBuffer& image, int x, int top, int height) {
    for (int y = top; y < top + height; ++y) {
        if (image.Row(y)[x * 4 + 3] != 0) return true;
    }
    return false;
}

}  // namespace

FontLayout FontLayoutFor(int image_width, int image_height) {
    const int rows = image_width >= image_height ? 8 : 16;
    return FontLayout{rows, rows * 16, image_width / 16, image_height / rows};
}

void BuildGlyphTable(FontTables& fonts, int font, const ImageBuffer& image) {
    const FontLayout layout = FontLayoutFor(image.width, image.height);
    const int cw = layout.cell_width;
    const int ch = layout.cell_height;
    const float texture_width = static_cast<float>(PaddedTextureSide(image.width));
    GlyphRecord* glyphs = fonts.glyphs[font];

    for (int c = 0; c < layout.characters; ++c) {
        const int cell_x = (c % 16) * cw;
        const int cell_y = (c / 16) * ch;
        int left = 0;
        while (left < cw && !ColumnHasInk(image, cell_x + left, cell_y, ch)) ++left;
        GlyphRecord& glyph = glyphs[c];
        if (left == cw) {
            // Nothing inked: the pen moves a whole cell but no image width is sampled.
            glyph.left = 0;
            glyph.advance = static_cast<std::uint8_t>(cw);
            glyph.u0 = static_cast<float>(cell_x) / texture_width;
            glyph.u1 = glyph.u0;
        } else {
            int last = cw - 1;
            while (!ColumnHasInk(image, cell_x + last, cell_y, ch)) --last;
            int width = last - left + 1;
            // One pixel of spacing when the cell has room for it.
            if (left + width < cw) ++width;
            glyph.left = static_cast<std::uint8_t>(left);
            glyph.advance = static_cast<std::uint8_t>(width);
            glyph.u0 = static_cast<float>(left + cell_x) / texture_width;
            glyph.u1 = static_cast<float>(left + width + cell_x) / texture_width;
        }
        if (c == kCodeJ) {
            // The space is as wide as "j", the narrowest lower-case letter in most fonts.
            GlyphRecord& space = glyphs[kCodeSpace];
            space.advance = glyph.advance;
            space.u0 = 0.0f;
            space.u1 = glyph.u1 - glyph.u0;
        }
    }
    // Copied after the pass so that 160 measures like the space after its update.
    if (layout.characters == 128) std::copy(glyphs, glyphs + 128, glyphs + 128);
}

}  // namespace tessary
