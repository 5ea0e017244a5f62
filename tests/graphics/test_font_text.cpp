// SPDX-License-Identifier: Zlib
// Bitmap fonts on a real GL context: loading generated font files, the
// built-in font, where text lands and how wide it is, the load failures and
// the start-up font search; and saving the frame as a PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/builtin_font.h"
#include "runtime/graphics/font_internal.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/sprite_draw.h"
#include "tests/graphics/test_decoder_fixtures.h"
#include "tests/graphics/test_draw_support.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::DrawTest;
using testing::ReadRect;
using testing::Rgba;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// A folder of its own for each test, removed afterwards.
class FontText : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        g_graphics->fonts.current_font = 0;
    }
    void TearDown() override { fs::current_path(fs::temp_directory_path()); }

    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        testing::WriteBytes(path, bytes);
        return path;
    }

    testing::TempFolder dir_{"font-text"};
};

// An RGBA PNG font whose glyphs are white boxes: ink[c] = {first, last} column
// of code c inside its cell, inked over the cell's full height.
Bytes BoxFontPng(int width, int height, const std::vector<std::array<int, 3>>& ink) {
    testing::PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.colour_type = PNG_COLOR_TYPE_RGBA;
    recipe.rows.assign(height, Bytes(static_cast<std::size_t>(width) * 4, 0));
    const int rows = width >= height ? 8 : 16;
    const int cw = width / 16;
    const int ch = height / rows;
    for (const auto& [code, first, last] : ink) {
        for (int y = (code / 16) * ch; y < (code / 16 + 1) * ch; ++y) {
            for (int x = first; x <= last; ++x) {
                unsigned char* p = &recipe.rows[y][((code % 16) * cw + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    return testing::MakePng(recipe);
}

// Columns of the text area that hold white pixels on every row from top to top + height - 1.
std::string InkedColumns(int width, int top, int height) {
    const std::vector<Rgba> px = ReadRect(0, top - 1, width, height + 2);
    std::string columns;
    for (int x = 0; x < width; ++x) {
        bool full = true;
        for (int y = 1; y <= height; ++y) full = full && px[y * width + x] == kWhite;
        const bool above = px[x] != kBlack || px[(height + 1) * width + x] != kBlack;
        columns += above ? '?' : full ? '#' : '.';
    }
    return columns;
}

TEST_F(FontText, LoadedFontTextLandsOnTheNextWholePixelWithFixedAndProportionalSpacing) {
    // 16 x 16 cells: "A" inked in columns 3 ... 9, "B" across the whole cell.
    const std::string path = Write("boxes.png", BoxFontPng(256, 128, {{'A', 3, 9}, {'B', 0, 15}}));
    LoadFontFile(RtString(path.c_str()), 2);
    ASSERT_EQ(LastError(), 0);
    EXPECT_EQ(g_graphics->fonts.current_font, 2);
    EXPECT_FLOAT_EQ(g_graphics->fonts.font_scale[2], 1.0f);

    struct Case {
        int proportional;
        const char* columns;  // from x = 0, text at x = 10.2, y = 5.3
    } cases[] = {
        // Fixed: each character one 16-pixel cell from x = 11.
        {0, "..............#######......################..."},
        // Proportional: "A" advances 8 (7 inked + 1 spacing), "B" 16 with no spacing.
        {1, "...........#######.################........."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proportional);
        SetClearColour(0);
        RenderText(RtString("AB"), 10.2, 5.3, c.proportional);
        const int width = static_cast<int>(std::string(c.columns).size());
        EXPECT_EQ(InkedColumns(width, 6, 16), c.columns);
        EXPECT_EQ(MeasureText(RtString("AB"), c.proportional), c.proportional ? 24 : 32);
    }
    UseFont(2, 0.75);
    EXPECT_EQ(MeasureText(RtString("AB"), 0), 24);  // trunc(2 * 16 * 0.75)
    EXPECT_EQ(MeasureText(RtString("AB"), 1), 18);
}

TEST_F(FontText, OutOfRangeScalesAndPositionsStayDefined) {
    const std::string path = Write("boxes.png", BoxFontPng(256, 128, {{'A', 3, 9}}));
    LoadFontFile(RtString(path.c_str()), 2);
    ASSERT_EQ(LastError(), 0);
    const RtString long_text(std::string(300000, 'A').c_str());  // 4.8 million pixels at scale 1
    struct Case {
        double scale;
        float stored;
        int ab_width;  // "AB", fixed spacing: 2 x 16 x scale
        int long_width;
    } cases[] = {
        {0.75, 0.75f, 24, 3600000},
        {1e30, 1024.0f, 32768, INT_MAX},
        {INFINITY, 1024.0f, 32768, INT_MAX},
        {-1e30, -1024.0f, -32768, -INT_MAX},
        {NAN, 0.0f, 0, 0},
        {1e-30, 1e-30f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        UseFont(2, c.scale);
        EXPECT_EQ(g_graphics->fonts.font_scale[2], c.stored);
        EXPECT_EQ(MeasureText(RtString("AB"), 0), c.ab_width);
        EXPECT_EQ(MeasureText(long_text, 0), c.long_width);
        EXPECT_EQ(MeasureText(long_text, 1), c.long_width == 3600000 ? 1800000 : c.long_width);
        RenderText(RtString("AB"), 0.0, 0.0, 1);  // draws whatever it is without failing
    }
    // Positions a game may compute: nothing lands on the screen, nothing fails.
    UseFont(2, 1.0);
    SetClearColour(0);
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (double v : {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, 1e300, -1e300}) {
        RenderText(RtString("AB"), v, 5.0, 0);
        RenderText(RtString("AB"), 5.0, v, 1);
    }
    EXPECT_EQ(InkedColumns(64, 5, 16), std::string(64, '.'));
}

TEST_F(FontText, LongTextsDrawInStripsWithTheSamePixelsAndBoundedMemory) {
    const std::string path = Write("boxes.png", BoxFontPng(256, 128, {{'A', 3, 9}, {'B', 0, 15}}));
    LoadFontFile(RtString(path.c_str()), 2);
    ASSERT_EQ(LastError(), 0);
    // Three strips' worth of "ABAB...", started so that the glyphs on either
    // side of the first strip's end land at x = 0 ... 79.
    std::string text;
    for (std::uint32_t i = 0; i < 3 * kTextChunkGlyphs + 5; ++i) text += i % 2 == 0 ? 'A' : 'B';
    const double x = -16.0 * (kTextChunkGlyphs - 2);
    SetClearColour(0);
    RenderText(RtString(text.c_str()), x, 4.0, 0);
    const std::string a = "...#######......";
    const std::string b(16, '#');
    EXPECT_EQ(InkedColumns(80, 4, 16), a + b + a + b + a);
    const TextVertexArray& vertices = g_graphics->fonts.text_vertices;
    EXPECT_EQ(vertices.count, 4 * 5);  // the last strip
    EXPECT_LE(vertices.capacity, static_cast<int>(4 * kTextChunkGlyphs) + 128);
}

TEST_F(FontText, BuiltinFontDrawsItsCellsAtEveryScale) {
    InstallBuiltinFont(1);
    EXPECT_FLOAT_EQ(g_graphics->fonts.font_scale[1], 4.0f);
    ImageBuffer image;
    ASSERT_TRUE(BuildBuiltinFontImage(image));
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        UseFont(1, scale);
        SetClearColour(0);
        RenderText(RtString("A"), 0.0, 0.0, 0);
        EXPECT_EQ(MeasureText(RtString("A"), 0), 8 * scale);
        const int side = 8 * scale;
        const std::vector<Rgba> px = ReadRect(0, 0, side + 1, side + 1);
        for (int y = 0; y <= side; ++y) {
            for (int x = 0; x <= side; ++x) {
                Rgba want = kBlack;
                if (x < side && y < side) {
                    // "A" is code 65: cell column 1, row 4; alpha-blended over black.
                    const unsigned char* t = image.Row(32 + y / scale) + (8 + x / scale) * 4;
                    if (t[3] != 0) want = Rgba{t[0], t[1], t[2], 255};
                }
                ASSERT_EQ(px[y * (side + 1) + x], want) << x << "," << y;
            }
        }
    }
}

TEST_F(FontText, FailedLoadsInstallTheBuiltinFontAndBadNumbersChangeNothing) {
    const std::string path = Write("boxes.png", BoxFontPng(256, 128, {{'A', 3, 9}}));
    const std::string junk = Write("junk.png", Bytes(64, 0x42));
    FontTables& fonts = g_graphics->fonts;
    const TextureStore& store = g_graphics->textures;

    for (const std::string& bad : {(dir_ / "missing.png").string(), junk}) {
        SCOPED_TRACE(bad);
        LoadFontFile(RtString(bad.c_str()), 4);
        EXPECT_EQ(LastError(), kErrNoFile);
        EXPECT_EQ(fonts.current_font, 4);
        EXPECT_FLOAT_EQ(fonts.font_scale[4], 4.0f);
        EXPECT_EQ(store.slots[65504 + 4].image_width, 128);
        EXPECT_EQ(store.slots[65504 + 4].image_height, 64);
    }

    // A number out of range loads into the current font, keeping its scale.
    UseFont(5, 2.0);
    LoadFontFile(RtString(path.c_str()), 40);
    EXPECT_EQ(LastError(), kErrOutOfMemory);
    EXPECT_EQ(fonts.current_font, 5);
    EXPECT_FLOAT_EQ(fonts.font_scale[5], 2.0f);
    EXPECT_EQ(store.slots[65504 + 5].image_width, 256);
    EXPECT_EQ(fonts.glyphs[5]['A'].advance, 8);

    ClearError();
    UseFont(-1, 3.0);
    EXPECT_EQ(LastError(), kErrOutOfMemory);
    EXPECT_EQ(fonts.current_font, 5);
    EXPECT_FLOAT_EQ(fonts.font_scale[5], 2.0f);

    // An empty path empties the slot without an error and leaves the current font.
    LoadFontFile(RtString(""), 5);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(store.slots[65504 + 5].image_width, 0);
    EXPECT_FLOAT_EQ(fonts.font_scale[5], 1.0f);
    EXPECT_EQ(fonts.current_font, 5);
}

TEST_F(FontText, CodeZeroOfTheFontEndsTheText) {
    struct Case {
        int width, height, vertices;
    } cases[] = {
        {256, 128, 8},   // 128 codes: byte 128 is code 0
        {128, 256, 16},  // 256 codes: byte 128 is a glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const std::string path = Write("f.png", BoxFontPng(c.width, c.height, {{'A', 1, 2}}));
        LoadFontFile(RtString(path.c_str()), 6);
        ASSERT_EQ(LastError(), 0);
        RenderText(RtString("AB\x80"
                            "C"),
                   0.0, 0.0, 1);
        EXPECT_EQ(g_graphics->fonts.text_vertices.count, c.vertices);
    }
}

TEST_F(FontText, StartUpFontSearchFallsBackToTheBuiltinFontAtScaleOne) {
    fs::current_path(dir_.path());
    InstallBuiltinFont(0);
    LoadDefaultFont();
    EXPECT_EQ(g_graphics->fonts.current_font, 0);
    EXPECT_FLOAT_EQ(g_graphics->fonts.font_scale[0], 1.0f);
    EXPECT_EQ(g_graphics->textures.slots[65504].image_width, 128);

    // A BMP beside the program is found; black is the font's transparent colour.
    testing::BmpRecipe bmp;
    bmp.width = 64;
    bmp.height = 32;
    bmp.value = [](int x, int y) { return (x % 4 == 1 && y % 4 == 2) ? 0xFFFFFFu : 0u; };
    Write("smalfont.bmp", testing::MakeBmp(bmp));
    UseFont(3, 1.0);
    LoadDefaultFont();
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(g_graphics->fonts.current_font, 0);
    EXPECT_FLOAT_EQ(g_graphics->fonts.font_scale[0], 1.0f);
    EXPECT_EQ(g_graphics->textures.slots[65504].image_width, 64);
    EXPECT_EQ(g_graphics->fonts.glyphs[0]['A'].left, 1);
    EXPECT_EQ(g_graphics->fonts.glyphs[0]['A'].advance, 2);
}

TEST_F(FontText, ScreenshotHoldsTheFrameDrawnSoFar) {
    SetClearColour(0x000040);
    FillRectangle(10, 20, 30, 5, 0x00FF00);  // still collected, not yet drawn
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_EQ(SaveScreenshot(RtString(path.c_str())), 1);

    ImageBuffer shot;
    ASSERT_TRUE(DecodeImageFile(shot, RtString(path.c_str()), -1, kReadPng));
    ASSERT_EQ(shot.width, testing::kWidth);
    ASSERT_EQ(shot.height, testing::kHeight);
    auto at = [&](int x, int y) {
        const unsigned char* p = shot.Row(y) + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(10, 20), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(39, 24), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(40, 24), (Rgba{0x40, 0, 0, 255}));
    EXPECT_EQ(at(10, 25), (Rgba{0x40, 0, 0, 255}));

    ClearError();
    EXPECT_EQ(SaveScreenshot(RtString((dir_ / "no-such-folder" / "shot.png").string().c_str())), 0);
    EXPECT_EQ(LastError(), kErrNoFile);
}

}  // namespace
}  // namespace tessary
