// SPDX-License-Identifier: Zlib
// Glyph tables measured from generated font images, and the built-in font's
// image. No GL needed: these run on decoded images only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/graphics/builtin_font.h"
#include "runtime/graphics/font_glyphs.h"

namespace tessary {
namespace {

// A transparent font image; Ink marks columns of one cell as inked on its top row.
ImageBuffer BlankFont(int width, int height) {
    ImageBuffer image;
    EXPECT_TRUE(image.Allocate(width, height));
    std::fill(image.pixels.get(), image.pixels.get() + width * height * 4, 0);
    return image;
}

void Ink(ImageBuffer& image, int code, int first_column, int last_column, int row_in_cell = 0) {
    const FontLayout layout = FontLayoutFor(image.width, image.height);
    const int x0 = (code % 16) * layout.cell_width;
    const int y = (code / 16) * layout.cell_height + row_in_cell;
    for (int x = first_column; x <= last_column; ++x) image.Row(y)[(x0 + x) * 4 + 3] = 255;
}

TEST(FontLayout, CellGridFollowsImageShape) {
    struct Case {
        int w, h, characters, cell_w, cell_h;
    } cases[] = {
        {256, 128, 128, 16, 16},
        {256, 256, 128, 16, 32},
        {128, 256, 256, 8, 16},
        {128, 64, 128, 8, 8},
    };
    for (const Case& c : cases) {
        const FontLayout layout = FontLayoutFor(c.w, c.h);
        EXPECT_EQ(layout.characters, c.characters) << c.w << "x" << c.h;
        EXPECT_EQ(layout.cell_width, c.cell_w) << c.w << "x" << c.h;
        EXPECT_EQ(layout.cell_height, c.cell_h) << c.w << "x" << c.h;
    }
}

TEST(GlyphTable, InkedColumnsGiveLeftAdvanceAndTextureSpan) {
    // 160 wide: cells of 10 pixels in a 256-texel texture, so u is not x / width.
    ImageBuffer image = BlankFont(160, 80);
    Ink(image, 'A', 3, 5);     // room on the right: one spacing pixel
    Ink(image, 'B', 4, 9);     // ink reaches the cell edge: no spacing
    Ink(image, 'C', 0, 0, 9);  // a single column, found on the cell's last row
    Ink(image, 'D', 2, 2);
    Ink(image, 'D', 7, 7);  // a gap inside the glyph still counts as glyph
    FontTables fonts;
    BuildGlyphTable(fonts, 5, image);
    const GlyphRecord* g = fonts.glyphs[5];

    struct Expect {
        int code, left, advance, cell_col;
    } expected[] = {
        {'A', 3, 4, 'A' % 16},
        {'B', 4, 6, 'B' % 16},
        {'C', 0, 2, 'C' % 16},
        {'D', 2, 7, 'D' % 16},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(static_cast<char>(e.code));
        EXPECT_EQ(g[e.code].left, e.left);
        EXPECT_EQ(g[e.code].advance, e.advance);
        EXPECT_FLOAT_EQ(g[e.code].u0, (e.left + 10.0f * e.cell_col) / 256.0f);
        EXPECT_FLOAT_EQ(g[e.code].u1, (e.left + e.advance + 10.0f * e.cell_col) / 256.0f);
    }
    // The other fonts are untouched.
    EXPECT_EQ(fonts.glyphs[4]['A'].advance, 0);
}

TEST(GlyphTable, EmptyCellsAndTheSpace) {
    ImageBuffer image = BlankFont(256, 128);
    Ink(image, 'j', 3, 9);  // 16-pixel cells: left 3, advance 8
    FontTables fonts;
    BuildGlyphTable(fonts, 0, image);
    const GlyphRecord* g = fonts.glyphs[0];
    EXPECT_EQ(g['j'].left, 3);
    EXPECT_EQ(g['j'].advance, 8);

    // An empty cell moves a whole cell but samples no width.
    EXPECT_EQ(g['x'].left, 0);
    EXPECT_EQ(g['x'].advance, 16);
    EXPECT_FLOAT_EQ(g['x'].u0, ('x' % 16) * 16 / 256.0f);
    EXPECT_FLOAT_EQ(g['x'].u1, g['x'].u0);

    // The space is as wide as "j" and samples that width from u = 0.
    EXPECT_EQ(g[' '].advance, 8);
    EXPECT_FLOAT_EQ(g[' '].u0, 0.0f);
    EXPECT_FLOAT_EQ(g[' '].u1, g['j'].u1 - g['j'].u0);
}

TEST(GlyphTable, UpperHalfOfA128CharacterFontMeasuresLikeTheLowerHalf) {
    ImageBuffer image = BlankFont(256, 128);
    Ink(image, 'A', 2, 12);
    Ink(image, 'j', 5, 7);
    FontTables fonts;
    BuildGlyphTable(fonts, 1, image);
    for (int c = 0; c < 128; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(fonts.glyphs[1][c + 128].left, fonts.glyphs[1][c].left);
        EXPECT_EQ(fonts.glyphs[1][c + 128].advance, fonts.glyphs[1][c].advance);
        EXPECT_EQ(fonts.glyphs[1][c + 128].u0, fonts.glyphs[1][c].u0);
        EXPECT_EQ(fonts.glyphs[1][c + 128].u1, fonts.glyphs[1][c].u1);
    }
    // Including the space after it took the advance of "j".
    EXPECT_EQ(fonts.glyphs[1][160].advance, 4);
}

TEST(GlyphTable, A256CharacterFontMeasuresItsUpperCellsFromTheImage) {
    ImageBuffer image = BlankFont(128, 256);  // 8 x 16 cells, 16 rows
    Ink(image, 200, 1, 4);
    Ink(image, 72, 0, 7);
    FontTables fonts;
    BuildGlyphTable(fonts, 2, image);
    EXPECT_EQ(fonts.glyphs[2][200].left, 1);
    EXPECT_EQ(fonts.glyphs[2][200].advance, 5);
    EXPECT_FLOAT_EQ(fonts.glyphs[2][200].u0, (1 + 8 * (200 % 16)) / 128.0f);
    EXPECT_EQ(fonts.glyphs[2][72].advance, 8);
    EXPECT_EQ(fonts.glyphs[2][200].advance, 5);  // its own cell, not a copy of 72
    EXPECT_EQ(fonts.glyphs[2][201].advance, 8);  // empty: the cell width
    EXPECT_EQ(fonts.glyphs[2][201].left, 0);
}

TEST(BuiltinFont, ImageHoldsOutlinedGlyphsInEightPixelCells) {
    ImageBuffer image;
    ASSERT_TRUE(BuildBuiltinFontImage(image));
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 64);

    // "A" (code 65: column 1, row 4): '#' white, 'o' the dark outline, '.' transparent.
    const char* expected[8] = {
        "..ooo...", ".o###o..", ".o#o#o..", ".o###o..",
        ".o#o#o..", ".o#o#o..", "..o.o...", "........",
    };
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const unsigned char* p = image.Row(32 + y) + (8 + x) * 4;
            if (p[3] == 0) {
                row += (p[0] | p[1] | p[2]) ? '?' : '.';
            } else if (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255) {
                row += '#';
            } else {
                row += (p[0] == 8 && p[1] == 8 && p[2] == 8 && p[3] == 255) ? 'o' : '?';
            }
        }
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }

    // Codes 0 ... 32 are empty; the eighth column of every cell stays clear.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int code = (y / 8) * 16 + x / 8;
            if (code <= 32 || x % 8 == 7) {
                ASSERT_EQ(image.Row(y)[x * 4 + 3], 0) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace tessary
