// SPDX-License-Identifier: Zlib
// The PNG reader: every accepted colour type and depth, transparency, the key
// rule, the rejected shapes with their messages, and damaged data.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>

#include "runtime/graphics/png_reader.h"
#include "tests/graphics/test_decoder_fixtures.h"

namespace tessary {
namespace {

using testing::Bytes;
using testing::MakePng;
using testing::PngRecipe;

// Encodes tiny PNG files in memory, decodes them with DecodePngBytes and compares the result with
// values worked out separately. Recipe() asks a function for the samples of each pixel and
// PackRow() turns every row into file bytes; MakePng() then makes the file. Cases() pairs such
// recipes with the RGBA expected at each position. The remaining tests use the same helpers for
// the key colour, rejected grey with alpha, damaged bytes and the size limit, which is shared
// state and has to be put back.
constexpr int kW = 5;
// With five one-channel pixels to a row, depths 1, 2 and 4 each leave the last byte partly filled
// (5, 10 and 20 bits), so row padding is covered.
constexpr int kH = 2;

// Packs per-pixel samples of `depth` bits into a PNG row.
Bytes PackRow(const std::vector<int>& samples, int depth) {
    Bytes row;
    // Starting at 8, a full byte, makes the first small sample open a new one.
    int used = 8;
    for (int s : samples) {
        if (depth >= 8) {
            // PNG stores 16-bit samples high byte first: 0x1234 becomes 0x12, 0x34.
            if (depth == 16) row.push_back(static_cast<unsigned char>(s >> 8));
            row.push_back(static_cast<unsigned char>(s));
            continue;
        }
        if (used == 8) {
            row.push_back(0);
            used = 0;
        }
        used += depth;
        // Fills each byte from its high bits down. At depth 2 the samples 1, 2, 3, 0, 1 give 0x6C
        // and then 0x40. A sample must fit in depth bits, or it would spill into its neighbour's.
        row.back() = static_cast<unsigned char>(row.back() | (s << (8 - used)));
    }
    return row;
}

struct PngCase {
    const char* name;
    PngRecipe recipe;
    // Expected RGBA of pixel (x, y), and whether the source had alpha.
    std::function<std::array<int, 4>(int x, int y)> expected;
    bool opaque_source;
};

// The samples function returns one value per channel, in file order, for the pixel at (x, y).
PngRecipe Recipe(int colour_type, int depth,
                 std::function<std::vector<int>(int x, int y)> samples) {
    PngRecipe recipe;
    recipe.width = kW;
    recipe.height = kH;
    recipe.colour_type = colour_type;
    recipe.bit_depth = depth;
    for (int y = 0; y < kH; ++y) {
        std::vector<int> row;
        for (int x = 0; x < kW; ++x) {
            for (int s : samples(x, y)) row.push_back(s);
        }
        // Packed a row at a time, because pixels below 8 bits share bytes, while each new row
        // starts on a byte of its own.
        recipe.rows.push_back(PackRow(row, depth));
    }
    return recipe;
}

std::array<int, 4> Grey(int v) { return {v, v, v, 255}; }

std::vector<PngCase> Cases() {
    std::vector<PngCase> cases;
    for (int depth : {1, 2, 4, 8}) {
        // 255 is a multiple of 1, 3, 15 and 255, so scaling to eight bits is exact: sample 1 at
        // depth 2 becomes 85, at depth 4 it becomes 17. The lambdas copy max because they outlive
        // this round of the loop.
        const int max = (1 << depth) - 1;
        cases.push_back(
            {"grey",
             Recipe(PNG_COLOR_TYPE_GRAY, depth,
                    [=](int x, int y) { return std::vector<int>{(x + y) % (max + 1)}; }),
             [=](int x, int y) { return Grey((x + y) % (max + 1) * 255 / max); }, false});
    }
    // Expects the high byte alone, not a rounded rescale: at x = 4 the sample is 48128, whose high
    // byte is 188, where dividing by 257 would round to 187.
    cases.push_back({"grey 16",
                     Recipe(PNG_COLOR_TYPE_GRAY, 16,
                            [](int x, int y) { return std::vector<int>{x * 12000 + 0x80}; }),
                     [](int x, int y) { return Grey((x * 12000 + 0x80) >> 8); }, false});
    cases.push_back({"rgb",
                     Recipe(PNG_COLOR_TYPE_RGB, 8,
                            [](int x, int y) {
                                return std::vector<int>{x * 50, y * 90, 7};
                            }),
                     [](int x, int y) {
                         return std::array<int, 4>{x * 50, y * 90, 7, 255};
                     },
                     false});
    cases.push_back({"rgb 16",
                     Recipe(PNG_COLOR_TYPE_RGB, 16,
                            [](int x, int y) {
                                return std::vector<int>{x << 12, 0xFFFF, y << 8};
                            }),
                     [](int x, int y) {
                         return std::array<int, 4>{x << 4, 255, y, 255};
                     },
                     false});
    // At x = 0 the alpha is 0 and the colour must still come back as 0, 2, 3: transparent pixels
    // keep their colour.
    cases.push_back({"rgba",
                     Recipe(PNG_COLOR_TYPE_RGB_ALPHA, 8,
                            [](int x, int y) {
                                return std::vector<int>{x, 2, 3, x * 60};
                            }),
                     [](int x, int y) {
                         return std::array<int, 4>{x, 2, 3, x * 60};
                     },
                     true});
    // x << 13 keeps x << 5 as its high byte, so alpha runs 0, 32, 64, 96, 128.
    cases.push_back({"rgba 16",
                     Recipe(PNG_COLOR_TYPE_RGB_ALPHA, 16,
                            [](int x, int y) {
                                return std::vector<int>{0x1234, 0x5678, 0x9ABC, x << 13};
                            }),
                     [](int x, int y) {
                         return std::array<int, 4>{0x12, 0x56, 0x9A, x << 5};
                     },
                     true});
    PngCase palette{
        "palette 4",
        Recipe(PNG_COLOR_TYPE_PALETTE, 4, [](int x, int y) { return std::vector<int>{x % 3}; }),
        [](int x, int y) {
            const int c[3][3] = {{255, 0, 0}, {0, 255, 0}, {1, 2, 3}};
            return std::array<int, 4>{c[x % 3][0], c[x % 3][1], c[x % 3][2], 255};
        },
        false};
    // Palette entries hold red in the low byte: 0x030201 is the colour {1, 2, 3}.
    palette.recipe.palette = {0x0000FF, 0x00FF00, 0x030201};
    cases.push_back(palette);
    PngCase palette_trns = palette;
    palette_trns.name = "palette with tRNS";
    // For a palette image tRNS lists one alpha per entry, so index 1 is half transparent and index
    // 2 invisible. The copied expectation has to be replaced, since it still gives 255 everywhere.
    palette_trns.recipe.trns = {255, 128, 0};
    palette_trns.expected = [](int x, int y) {
        const int c[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {1, 2, 3, 0}};
        return std::array<int, 4>{c[x % 3][0], c[x % 3][1], c[x % 3][2], c[x % 3][3]};
    };
    palette_trns.opaque_source = true;
    cases.push_back(palette_trns);
    PngCase rgb_trns{"rgb with tRNS key",
                     Recipe(PNG_COLOR_TYPE_RGB, 8,
                            [](int x, int y) {
                                return std::vector<int>{x, 0, 0};
                            }),
                     [](int x, int y) {
                         return std::array<int, 4>{x, 0, 0, x == 2 ? 0 : 255};
                     },
                     true};
    // For an RGB image tRNS names a single colour instead. Only the pixel at x = 2 matches, and it
    // loses its alpha but keeps its red of 2.
    rgb_trns.recipe.trns = {2, 0, 0};
    cases.push_back(rgb_trns);
    return cases;
}

TEST(PngReader, DecodesEveryAcceptedShape) {
    for (const PngCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(c.recipe.bit_depth));
        const Bytes file = MakePng(c.recipe);
        ImageBuffer image;
        ASSERT_TRUE(DecodePngBytes(image, file.data(), file.size(), "t.png", kNoKeyColour));
        ASSERT_EQ(image.width, kW);
        ASSERT_EQ(image.height, kH);
        EXPECT_EQ(image.opaque_source, c.opaque_source);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const unsigned char* p = image.Row(y) + x * 4;
                const std::array<int, 4> want = c.expected(x, y);
                // The extra parentheses keep the commas inside the braces from splitting the
                // macro's arguments.
                ASSERT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), want) << x << "," << y;
            }
        }
    }
}

TEST(PngReader, KeyColourAppliesOnlyWithoutAlphaChannel) {
    const auto pixel = [](int x, int y) {
        return x == 1 ? std::vector<int>{255, 0, 128} : std::vector<int>{10, 20, 30};
    };
    const Bytes rgb = MakePng(Recipe(PNG_COLOR_TYPE_RGB, 8, pixel));
    ImageBuffer image;
    ASSERT_TRUE(DecodePngBytes(image, rgb.data(), rgb.size(), "rgb.png", 0x8000FF));
    // Key 0x8000FF is red 255, green 0, blue 128, the pixel at x = 1. A match clears all four
    // channels, unlike a tRNS match, which keeps the colour.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.Row(0)[4 + i], 0);
    EXPECT_EQ(image.Row(0)[3], 255);

    const auto with_alpha = [&](int x, int y) {
        std::vector<int> v = pixel(x, y);
        v.push_back(255);
        return v;
    };
    // The same colours with an alpha channel: the matching pixel must come back unchanged.
    const Bytes rgba = MakePng(Recipe(PNG_COLOR_TYPE_RGB_ALPHA, 8, with_alpha));
    ASSERT_TRUE(DecodePngBytes(image, rgba.data(), rgba.size(), "rgba.png", 0x8000FF));
    const unsigned char* p = image.Row(0) + 4;
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{255, 0, 128, 255}));

    // Grey images take no key, even when grey matches it.
    const Bytes grey =
        MakePng(Recipe(PNG_COLOR_TYPE_GRAY, 8, [](int, int) { return std::vector<int>{0}; }));
    ASSERT_TRUE(DecodePngBytes(image, grey.data(), grey.size(), "grey.png", 0));
    EXPECT_EQ(image.Row(0)[3], 255);
}

TEST(PngReader, GreyWithAlphaIsRejectedSilently) {
    const Bytes ga = MakePng(Recipe(PNG_COLOR_TYPE_GRAY_ALPHA, 8, [](int x, int) {
        return std::vector<int>{x, 255};
    }));
    PngRecipe grey_key =
        Recipe(PNG_COLOR_TYPE_GRAY, 8, [](int x, int) { return std::vector<int>{x}; });
    grey_key.trns = {3};  // expands to grey + alpha
    const Bytes gk = MakePng(grey_key);
    for (const Bytes* file : std::initializer_list<const Bytes*>{&ga, &gk}) {
        ImageBuffer image;
        ::testing::internal::CaptureStdout();
        // A non-fatal check, so that the capture is ended below even on failure; a second capture
        // cannot start while one is open.
        EXPECT_FALSE(DecodePngBytes(image, file->data(), file->size(), "ga.png", kNoKeyColour));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
}

TEST(PngReader, DamagedOrForeignDataFailsWithoutEndingTheProgram) {
    const Bytes good = MakePng(Recipe(PNG_COLOR_TYPE_RGB, 8, [](int x, int y) {
        return std::vector<int>{x, y, 1};
    }));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // Offsets follow the PNG layout: 8 signature bytes, then the header chunk with its width at 16
    // to 19 and its CRC at 29 to 32. The closing IEND chunk takes 12 bytes, so cutting 20 reaches
    // into the chunk before it.
    const Case cases[] = {
        {"not a PNG", [](Bytes& b) { b[1] = 'Q'; }},
        {"cut after the signature", [](Bytes& b) { b.resize(8); }},
        {"cut inside the image data", [](Bytes& b) { b.resize(b.size() - 20); }},
        {"header CRC wrong", [](Bytes& b) { b[29] ^= 0xFF; }},
        // The chunk's CRC catches it (zlib's own checksum is not consulted).
        {"a byte of the image data changed",
         [](Bytes& b) {
             const char tag[] = "IDAT";
             // tag + 4 leaves out the string's terminating zero.
             const auto at = std::search(b.begin(), b.end(), tag, tag + 4);
             ASSERT_NE(at, b.end());
             // Counted from the tag, index 6 is the third data byte, just past the two-byte zlib
             // header.
             at[6] ^= 0x55;
         }},
        {"width 0", [](Bytes& b) { b[16] = b[17] = b[18] = b[19] = 0; }},
        {"signature tail damaged", [](Bytes& b) { b[6] = 0; }},
        {"three bytes", [](Bytes& b) { b.resize(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case damages a fresh copy, so the damage does not add up.
        Bytes file = good;
        c.damage(file);
        ImageBuffer image;
        EXPECT_FALSE(DecodePngBytes(image, file.data(), file.size(), "bad.png", kNoKeyColour));
        EXPECT_EQ(image.width * image.height, 0);
    }
}

TEST(PngReader, RefusesImagesAboveTheSideLimit) {
    const Bytes wide =
        MakePng(Recipe(PNG_COLOR_TYPE_GRAY, 8, [](int, int) { return std::vector<int>{1}; }));
    ImageBuffer image;
    // The width of 5 exceeds the limit of 4, while the height of 2 does not: one side is enough to
    // refuse the image.
    SetImageSizeLimit(4);
    EXPECT_FALSE(DecodePngBytes(image, wide.data(), wide.size(), "wide.png", kNoKeyColour));
    // Restores the limit for later tests; the same bytes then decode, which shows that the limit
    // alone caused the refusal.
    SetImageSizeLimit(kMaxImageSide);
    EXPECT_TRUE(DecodePngBytes(image, wide.data(), wide.size(), "wide.png", kNoKeyColour));
}

}  // namespace
}  // namespace tessary
