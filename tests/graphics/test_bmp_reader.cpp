// SPDX-License-Identifier: Zlib
// The BMP reader: every depth and header size, row order, the key colour, and
// files whose sizes, offsets or indices do not fit their data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/graphics/bmp_reader.h"
#include "tests/graphics/test_decoder_fixtures.h"

namespace tessary {
namespace {

using testing::BmpRecipe;
using testing::Bytes;
using testing::MakeBmp;

// A 9 x 3 test card: odd width so that every depth needs row padding.
constexpr int kW = 9;
constexpr int kH = 3;
// Colours here hold red in the lowest byte and blue in the third, so 0x0000FF is red. PixelColour
// rebuilds the same layout from a decoded pixel.
const int kPalette16[16] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x123456, 0x654321,
                            0x808080, 0xFFFFFF, 0x0A0B0C, 0xC0B0A0, 0x112233, 0x332211,
                            0x8000FF, 0x00FF80, 0x7F7F7F, 0x010203};

// The modulus is capped at 16 even for 8 bits per pixel, because the card's palette has no more
// entries. At (8, 2) the sum is 34, which gives index 2 at 4 or 8 bits and index 0 at 1 bit.
int IndexAt(int x, int y, int bpp) { return (x * 3 + y * 5) % (1 << (bpp < 4 ? bpp : 4)); }

// What each depth stores for (x, y), and the colour it must decode to.
struct DepthCase {
    int bpp;
    int header_size;
};

// Up to 8 bits the value is a palette index, at 16 bits three 5-bit fields with red on top, and
// above that a colour with red lowest. At 16 bits, (8, 2) gives the fields 8, 14 and 10.
std::uint32_t StoredValue(int bpp, int x, int y) {
    if (bpp <= 8) return static_cast<std::uint32_t>(IndexAt(x, y, bpp));
    if (bpp == 16)
        return static_cast<std::uint32_t>(((x & 31) << 10) | ((y * 7 & 31) << 5) | ((x + y) & 31));
    return static_cast<std::uint32_t>((x * 20) | ((y * 60) << 8) | ((x * 3 + y) << 16));
}

// Five-bit channels are scaled by 255 / 31 with the fraction dropped, so 31 becomes 255 and the
// fields 8, 14 and 10 become 65, 115 and 82. A reader that rounds or merely shifts would not
// match.
int ExpectedColour(int bpp, int x, int y) {
    const std::uint32_t v = StoredValue(bpp, x, y);
    if (bpp <= 8) return kPalette16[v];
    if (bpp == 16) {
        const int r = ((v >> 10) & 31) * 255 / 31, g = ((v >> 5) & 31) * 255 / 31,
                  b = (v & 31) * 255 / 31;
        return r | (g << 8) | (b << 16);
    }
    return static_cast<int>(v);
}

BmpRecipe CardRecipe(int bpp, int header_size) {
    BmpRecipe recipe;
    recipe.width = kW;
    recipe.height = kH;
    recipe.bpp = bpp;
    recipe.header_size = header_size;
    // A 1-bit card gets two entries; 4 and 8 bits both get sixteen, 64 bytes with a 40-byte
    // header. The offsets in the tests below count on that size.
    if (bpp <= 8) recipe.palette.assign(kPalette16, kPalette16 + (bpp == 1 ? 2 : 16));
    // The depth is captured by value because the recipe outlives this call.
    recipe.value = [bpp](int x, int y) { return StoredValue(bpp, x, y); };
    return recipe;
}

// Alpha is left out of the result, so tests that care about it check the fourth byte themselves.
int PixelColour(const ImageBuffer& image, int x, int y) {
    const unsigned char* p = image.Row(y) + x * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

TEST(BmpReader, DecodesEveryDepthAndHeaderSize) {
    // The 12-byte core header is paired only with 1, 4, 8 and 24 bits, the depths that format
    // defines.
    const DepthCase cases[] = {{1, 40},  {4, 40},   {8, 40},  {16, 40}, {24, 40},
                               {32, 40}, {1, 12},   {4, 12},  {8, 12},  {24, 12},
                               {8, 108}, {24, 108}, {4, 124}, {32, 124}};
    for (const DepthCase& c : cases) {
        SCOPED_TRACE("bpp " + std::to_string(c.bpp) + ", header " + std::to_string(c.header_size));
        const Bytes file = MakeBmp(CardRecipe(c.bpp, c.header_size));
        ImageBuffer image;
        ASSERT_TRUE(DecodeBmpBytes(image, file.data(), file.size(), "card.bmp", kNoKeyColour));
        ASSERT_EQ(image.width, kW);
        ASSERT_EQ(image.height, kH);
        EXPECT_FALSE(image.opaque_source);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                ASSERT_EQ(PixelColour(image, x, y), ExpectedColour(c.bpp, x, y)) << x << "," << y;
                ASSERT_EQ(image.Row(y)[x * 4 + 3], 255);
            }
        }
    }
}

TEST(BmpReader, FourBitRowsOfWidthNineAreEightBytes) {
    // Two rows, 5 bytes of nibbles each padded to 8: the second stored row
    // (the top one) must start at byte 8 of the pixel data.
    const Bytes file = MakeBmp(CardRecipe(4, 40));
    // File header, info header and sixteen 4-byte palette entries: the pixels start at byte 118.
    const std::size_t offset = 14 + 40 + 16 * 4;
    ASSERT_EQ(file.size(), offset + 3 * 8);
    ImageBuffer image;
    ASSERT_TRUE(DecodeBmpBytes(image, file.data(), file.size(), "card.bmp", kNoKeyColour));
    // In a card of three rows the second stored row is y = 1 from either end. The high nibble is
    // the leftmost pixel; its index is 5, so the colour is 0x654321.
    EXPECT_EQ(PixelColour(image, 0, 1), kPalette16[file[offset + 8] >> 4]);
}

TEST(BmpReader, TopDownAndBottomUpGiveTheSameImage) {
    for (int bpp : {1, 8, 24, 32}) {
        BmpRecipe up = CardRecipe(bpp, 40);
        BmpRecipe down = up;
        down.top_down = true;
        const Bytes a = MakeBmp(up), b = MakeBmp(down);
        // Were the two files identical, the comparison below would prove nothing about row order.
        ASSERT_NE(a, b);
        ImageBuffer ia, ib;
        ASSERT_TRUE(DecodeBmpBytes(ia, a.data(), a.size(), "up.bmp", kNoKeyColour));
        ASSERT_TRUE(DecodeBmpBytes(ib, b.data(), b.size(), "down.bmp", kNoKeyColour));
        EXPECT_EQ(0, std::memcmp(ia.pixels.get(), ib.pixels.get(), kW * kH * 4)) << bpp;
    }
}

// A 124-byte header fills bytes 14 to 137, so a reader that took pixels from byte 54 on would
// decode header bytes as colours.
TEST(BmpReader, LongHeaderDecodesLikeItsFortyByteTwin) {
    const Bytes twin40 = MakeBmp(CardRecipe(24, 40));
    const Bytes twin124 = MakeBmp(CardRecipe(24, 124));
    ImageBuffer a, b;
    ASSERT_TRUE(DecodeBmpBytes(a, twin40.data(), twin40.size(), "a.bmp", kNoKeyColour));
    ASSERT_TRUE(DecodeBmpBytes(b, twin124.data(), twin124.size(), "b.bmp", kNoKeyColour));
    EXPECT_EQ(0, std::memcmp(a.pixels.get(), b.pixels.get(), kW * kH * 4));
}

TEST(BmpReader, KeyColourBecomesTransparentBlack) {
    BmpRecipe recipe = CardRecipe(24, 40);
    recipe.value = [](int x, int y) {
        // The key's red and blue bytes differ, so a reader that compares them in swapped order
        // misses it.
        return static_cast<std::uint32_t>(x == 4 && y == 1 ? 0x8000FF : 0x102030);
    };
    const Bytes file = MakeBmp(recipe);
    ImageBuffer image;
    ASSERT_TRUE(DecodeBmpBytes(image, file.data(), file.size(), "key.bmp", 0x8000FF));
    const unsigned char* key = image.Row(1) + 4 * 4;
    // The colour bytes must be cleared along with alpha; OR-ing all four catches any that is left
    // over.
    EXPECT_EQ(key[0] | key[1] | key[2] | key[3], 0);
    EXPECT_EQ(PixelColour(image, 3, 1), 0x102030);
    EXPECT_EQ(image.Row(1)[3 * 4 + 3], 255);
    // Without a key the same pixel stays opaque.
    ASSERT_TRUE(DecodeBmpBytes(image, file.data(), file.size(), "key.bmp", kNoKeyColour));
    EXPECT_EQ(image.Row(1)[4 * 4 + 3], 255);
}

// Writes in the host's byte order, which matches BMP fields on a little-endian machine. The four
// bytes must already exist in the file.
void Patch32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Patch16(Bytes& b, std::size_t at, std::uint16_t v) { std::memcpy(b.data() + at, &v, 2); }

// Each case damages a fresh, valid 40-byte-header file. The patched offsets are 10 for the pixel
// offset, 14 for the header size, 18 and 22 for width and height, and 28 for the depth.
TEST(BmpReader, RejectsFilesThatDoNotFitTheirData) {
    struct Broken {
        const char* name;
        int bpp;
        std::function<void(Bytes&)> damage;
    };
    const Broken cases[] = {
        {"wrong magic", 24, [](Bytes& b) { b[1] = 'X'; }},
        {"header size 64", 24, [](Bytes& b) { Patch32(b, 14, 64); }},
        {"2 bits per pixel", 24, [](Bytes& b) { Patch16(b, 28, 2); }},
        {"width 0", 24, [](Bytes& b) { Patch32(b, 18, 0); }},
        {"negative width", 24, [](Bytes& b) { Patch32(b, 18, static_cast<std::uint32_t>(-9)); }},
        {"width*height*4 overflows", 32,
         [](Bytes& b) {
             // Width times 4 is already 2^32, so a size computed in 32 bits would wrap to 0 and
             // seem to fit.
             Patch32(b, 18, 0x40000000);
             Patch32(b, 22, 0x40000000);
         }},
        {"most negative height", 24, [](Bytes& b) { Patch32(b, 22, 0x80000000u); }},
        {"larger than the side limit", 1,
         [](Bytes& b) {
             Patch32(b, 18, 16385);
             Patch32(b, 22, 1);
         }},
        {"rows beyond the end", 24, [](Bytes& b) { Patch32(b, 22, 4); }},
        {"truncated last row", 24, [](Bytes& b) { b.pop_back(); }},
        {"pixel offset past the end", 24, [](Bytes& b) { Patch32(b, 10, 0x7FFFFFF0); }},
        {"pixel offset inside the header", 24, [](Bytes& b) { Patch32(b, 10, 20); }},
        {"header cut short", 24, [](Bytes& b) { b.resize(30); }},
        {"index beyond a 4-entry palette", 8,
         [](Bytes& b) {
             // Keep 4 palette entries: the card uses indices up to 15.
             b.erase(b.begin() + 14 + 40 + 16, b.begin() + 14 + 40 + 64);
             // Dropping twelve entries moves the pixels from byte 118 to 70. With the old offset
             // the file, now 106 bytes, would be refused for that instead of for its indices.
             Patch32(b, 10, 14 + 40 + 16);
         }},
        {"indexed without a palette", 8,
         [](Bytes& b) {
             b.erase(b.begin() + 14 + 40, b.begin() + 14 + 40 + 64);
             Patch32(b, 10, 14 + 40);
         }},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = MakeBmp(CardRecipe(c.bpp, 40));
        c.damage(file);
        ImageBuffer image;
        EXPECT_FALSE(DecodeBmpBytes(image, file.data(), file.size(), "broken.bmp", kNoKeyColour));
        // A refused file must also leave the image without a size.
        EXPECT_EQ(image.width * image.height, 0);
    }
}

TEST(BmpReader, CoreHeaderOneBitPaletteIsUsed) {
    // A 1-bit core file's 6-byte palette ends before byte 40 of the file; it
    // must still be read as the palette, not as pixel rows.
    BmpRecipe recipe = CardRecipe(1, 12);
    // The entries take 3 bytes each here, so the palette covers bytes 26 to 31. Neither colour is
    // black, so zeros read in place of the palette would show.
    recipe.palette = {0x0000FF, 0x00FF00};
    const Bytes file = MakeBmp(recipe);
    ImageBuffer image;
    ASSERT_TRUE(DecodeBmpBytes(image, file.data(), file.size(), "core.bmp", kNoKeyColour));
    for (int x = 0; x < kW; ++x)
        EXPECT_EQ(PixelColour(image, x, 0), recipe.palette[IndexAt(x, 0, 1)]);
}

}  // namespace
}  // namespace tessary
