// SPDX-License-Identifier: Zlib
// The built-in 8 x 8 font (see builtin_font.h).
#include "runtime/graphics/builtin_font.h"

#include <cstring>

#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/texture_store_internal.h"

namespace tessary {

// Five bits per row with the top row lowest, so a glyph uses bits 0 to 29. For "A" (65 - 32 =
// entry 33, 0x00A5394E) the low five bits are 01110, which inks columns 1 to 3 of its top row.
const std::uint32_t kBuiltinGlyphMasks[96] = {
    0x00000000, 0x08021080, 0x00002940, 0x15F57D40, 0x08E619C4, 0x14222140, 0x0ED114E0, 0x00001080,
    0x08210880, 0x04421040, 0x09575480, 0x08471080, 0x04400000, 0x00070000, 0x08000000, 0x04222100,
    0x00E5294E, 0x004210C4, 0x00E1390E, 0x00E4390E, 0x0084394A, 0x00E4384E, 0x00E5384E, 0x0042210E,
    0x00E5394E, 0x00E4394E, 0x00020080, 0x00220080, 0x00820888, 0x000701C0, 0x00222082, 0x0040310E,
    0x00E0B526, 0x00A5394E, 0x00E5194E, 0x00E5094E, 0x00E52946, 0x00E1384E, 0x0021384E, 0x00E5284E,
    0x00A5394A, 0x00E2108E, 0x00E5210C, 0x00A5194A, 0x00E10842, 0x015AD6BF, 0x00A5294E, 0x00E5294E,
    0x0021394E, 0x00F294A7, 0x00A5194E, 0x00E4384E, 0x0042108E, 0x00E5294A, 0x0045294A, 0x01FAD6B5,
    0x00A5114A, 0x0042394A, 0x00E1110E, 0x00610846, 0x01041041, 0x00621086, 0x00000144, 0x00E00000,
    0x00000082, 0x00E53000, 0x00E53842, 0x00E13800, 0x00E53908, 0x08273800, 0x00423888, 0x08873800,
    0x00A51842, 0x00421004, 0x04421004, 0x00A32842, 0x00421084, 0x015ABC00, 0x00A51800, 0x00E53800,
    0x04E51800, 0x10E53000, 0x00253800, 0x00E409C0, 0x00C23884, 0x00C52800, 0x00452800, 0x00EAD400,
    0x00A22800, 0x1C872800, 0x00E121C0, 0x00821888, 0x00421084, 0x00223082, 0x0002A800, 0x3F18C63F,
};

namespace {

// 16 by 8 cells of 8 pixels. RenderText takes an image at least as wide as high for 8 rows of
// codes, so these proportions must stay.
constexpr int kImageWidth = 128;
constexpr int kImageHeight = 64;
constexpr int kCell = 8;
constexpr unsigned char kOutline = 8;

// Coordinates outside the glyph, even -1 or 8, give false before the shift, so callers can probe
// neighbours without their own bounds checks.
bool Inked(std::uint32_t mask, int x, int y) {
    // The 5 x 6 glyph sits one pixel in from the cell's top-left corner.
    const int k = x - 1;
    const int r = y - 1;
    if (k < 0 || k > 4 || r < 0 || r > 5) return false;
    return (mask >> (5 * r + k)) & 1u;
}

void SetPixel(ImageBuffer& image, int x, int y, unsigned char grey) {
    unsigned char* p = image.Row(y) + x * 4;
    p[0] = p[1] = p[2] = grey;
    p[3] = 255;
}

}  // namespace

bool BuildBuiltinFontImage(ImageBuffer& image) {
    if (!image.Allocate(kImageWidth, kImageHeight)) return false;
    // Pixels the loops skip keep alpha 0: the gaps around glyphs and the top two cell rows, codes
    // 0 to 31.
    std::memset(image.pixels.get(), 0, static_cast<std::size_t>(kImageWidth) * kImageHeight * 4);
    for (int c = 32; c < 128; ++c) {
        const std::uint32_t mask = kBuiltinGlyphMasks[c - 32];
        const int cell_x = (c % 16) * kCell;
        const int cell_y = (c / 16) * kCell;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                // Ink is tested first so that the outline never covers a stroke. Only the four
                // direct neighbours count, and column 7 stays clear between cells.
                if (Inked(mask, x, y)) {
                    SetPixel(image, cell_x + x, cell_y + y, 255);
                } else if (x <= 6 && (Inked(mask, x - 1, y) || Inked(mask, x + 1, y) ||
                                      Inked(mask, x, y - 1) || Inked(mask, x, y + 1))) {
                    SetPixel(image, cell_x + x, cell_y + y, kOutline);
                }
            }
        }
    }
    image.opaque_source = true;
    return true;
}

// An invalid number changes nothing. The current font is left as it is, so the caller selects it.
void InstallBuiltinFont(int font) {
    if (font < 0 || font >= kFontCount) return;
    FontTables& fonts = g_graphics->fonts;
    fonts.font_scale[font] = 4.0f;
    ImageBuffer image;
    if (BuildBuiltinFontImage(image)) UploadImageToSlot(kFirstFontSlot + font, image, false);
    // MeasureText indexes by the unreduced character code, so codes 128 to 255 need records too,
    // although the image has only 128 cells.
    for (int c = 0; c < kGlyphCount; ++c) {
        GlyphRecord& glyph = fonts.glyphs[font][c];
        glyph.left = 0;
        glyph.advance = kCell;
        // Code 65 is in column 1: u runs from 8 / 128 = 0.0625 to 0.125. This needs a texture
        // exactly as wide as the image.
        glyph.u0 = static_cast<float>((c % 16) * kCell) / kImageWidth;
        glyph.u1 = glyph.u0 + static_cast<float>(kCell) / kImageWidth;
    }
}

}  // namespace tessary
