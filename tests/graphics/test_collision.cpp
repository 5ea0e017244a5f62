// SPDX-License-Identifier: Zlib
// Pixel-exact collision on a real GL context: touching versus overlapping
// rectangles, transparent overlaps, exact pixel positions, order
// independence, a reload discarding the cached mask, and positions at the
// ends of the int range.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "runtime/graphics/collision.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/texture_store_internal.h"
#include "tests/support/gl_window_fixture.h"

namespace tessary {
namespace {

// Uploads a w x h image whose pixel (x, y), y = 0 the top row, has the given alpha.
void MakeSprite(int slot, int w, int h, const std::function<int(int x, int y)>& alpha) {
    ImageBuffer image;
    ASSERT_TRUE(image.Allocate(w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = image.Row(y) + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(alpha(x, y));
        }
    }
    ASSERT_TRUE(UploadImageToSlot(slot, image, false));
}

// Checks the answer both ways round.
void ExpectCollide(bool want, int a, int xa, int ya, int b, int xb, int yb) {
    EXPECT_EQ(SlotsCollide(a, xa, ya, b, xb, yb), want)
        << a << "@" << xa << "," << ya << " vs " << b << "@" << xb << "," << yb;
    EXPECT_EQ(SlotsCollide(b, xb, yb, a, xa, ya), want) << "swapped";
}

class CollisionTest : public testing::GLWindowTest {};

constexpr int kSolid = 1;  // 10 x 10, fully opaque
constexpr int kDot = 2;    // 5 x 4, only pixel (3, 1) opaque
constexpr int kPixel = 3;  // 1 x 1, opaque
constexpr int kHalf = 4;   // 10 x 10, left half opaque, right half key-transparent
constexpr int kClear = 5;  // 6 x 6, fully transparent
constexpr int kEmpty = 6;  // never loaded

TEST_F(CollisionTest, RectanglesThatOnlyTouchDoNotCollide) {
    MakeSprite(kSolid, 10, 10, [](int, int) { return 255; });
    struct Case {
        int xb, yb;
        bool hit;
    };
    const Case cases[] = {{10, 0, false},  {9, 0, true},   {0, 10, false},  {0, 9, true},
                          {-10, 0, false}, {-9, -9, true}, {10, 10, false}, {9, 9, true},
                          {0, 0, true},    {40, 3, false}};
    for (const Case& c : cases) ExpectCollide(c.hit, kSolid, 0, 0, kSolid, c.xb, c.yb);
    // The same at an offset and with negative positions.
    ExpectCollide(false, kSolid, -25, 7, kSolid, -15, 7);
    ExpectCollide(true, kSolid, -25, 7, kSolid, -16, 16);
}

TEST_F(CollisionTest, OnlyPixelsOpaqueInBothSpritesCount) {
    MakeSprite(kDot, 5, 4, [](int x, int y) { return x == 3 && y == 1 ? 255 : 0; });
    MakeSprite(kPixel, 1, 1, [](int, int) { return 255; });
    // The dot sits at screen (100 + 3, 50 + 1); every neighbour of it misses.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
            ExpectCollide(dx == 0 && dy == 0, kDot, 100, 50, kPixel, 103 + dx, 51 + dy);
        }
    }
}

TEST_F(CollisionTest, TransparentOverlapsDoNotCollide) {
    MakeSprite(kHalf, 10, 10, [](int x, int) { return x < 5 ? 255 : 0; });
    MakeSprite(kSolid, 10, 10, [](int, int) { return 255; });
    MakeSprite(kClear, 6, 6, [](int, int) { return 0; });
    ExpectCollide(false, kHalf, 0, 0, kSolid, 5, 3);  // overlaps only the transparent half
    ExpectCollide(true, kHalf, 0, 0, kSolid, 4, 3);   // reaches one opaque column
    ExpectCollide(false, kHalf, 0, 0, kHalf, 5, 0);   // opaque half over transparent half
    ExpectCollide(false, kClear, 2, 2, kSolid, 0, 0);
    // Partial alpha counts as solid.
    MakeSprite(kPixel, 1, 1, [](int, int) { return 1; });
    ExpectCollide(true, kPixel, 3, 3, kSolid, 0, 0);
}

TEST_F(CollisionTest, SelfTestAndEmptySlots) {
    MakeSprite(kDot, 5, 4, [](int x, int y) { return x == 3 && y == 1 ? 255 : 0; });
    MakeSprite(kClear, 6, 6, [](int, int) { return 0; });
    MakeSprite(kSolid, 10, 10, [](int, int) { return 255; });
    EXPECT_TRUE(SlotsCollide(kDot, 7, 7, kDot, 7, 7));
    EXPECT_FALSE(SlotsCollide(kClear, 7, 7, kClear, 7, 7));
    ExpectCollide(false, kEmpty, 2, 2, kSolid, 0, 0);
    ExpectCollide(false, -1, 2, 2, kSolid, 0, 0);
    ExpectCollide(false, kSlotCount, 2, 2, kSolid, 0, 0);
}

TEST_F(CollisionTest, ReloadingASlotDiscardsItsMask) {
    MakeSprite(kSolid, 10, 10, [](int, int) { return 255; });
    MakeSprite(kPixel, 1, 1, [](int, int) { return 255; });
    ExpectCollide(true, kSolid, 0, 0, kPixel, 2, 2);
    EXPECT_FALSE(device()->graphics.textures.alpha_masks[kSolid].empty());
    // Same size, now with a hole where the pixel lies.
    MakeSprite(kSolid, 10, 10, [](int x, int y) { return x == 2 && y == 2 ? 0 : 255; });
    ExpectCollide(false, kSolid, 0, 0, kPixel, 2, 2);
    ExpectCollide(true, kSolid, 0, 0, kPixel, 3, 2);
    ClearSlot(kSolid);
    EXPECT_TRUE(device()->graphics.textures.alpha_masks[kSolid].empty());
    ExpectCollide(false, kSolid, 0, 0, kPixel, 3, 2);
}

TEST_F(CollisionTest, PositionsAtTheEndsOfTheIntRangeKeepTheirGeometry) {
    MakeSprite(kSolid, 10, 10, [](int, int) { return 255; });
    MakeSprite(kDot, 5, 4, [](int x, int y) { return x == 3 && y == 1 ? 255 : 0; });
    MakeSprite(kPixel, 1, 1, [](int, int) { return 255; });
    struct Case {
        int a, xa, ya, b, xb, yb;
        bool hit;
    };
    const Case cases[] = {
        // Edges past INT_MAX still count: overlapping, touching, apart.
        {kSolid, INT_MAX - 5, 0, kSolid, INT_MAX - 5, 0, true},
        {kSolid, INT_MAX, INT_MAX, kSolid, INT_MAX, INT_MAX, true},
        {kSolid, INT_MAX, 0, kSolid, INT_MAX - 9, 0, true},
        {kSolid, INT_MAX, 0, kSolid, INT_MAX - 10, 0, false},
        {kSolid, 0, INT_MAX, kSolid, 0, INT_MAX - 10, false},
        {kSolid, INT_MIN, INT_MIN, kSolid, INT_MIN, INT_MIN, true},
        {kSolid, INT_MIN, 0, kSolid, INT_MAX, 0, false},
        {kSolid, 0, INT_MIN, kSolid, 0, INT_MAX, false},
        {kSolid, INT_MIN, INT_MIN, kSolid, INT_MIN + 10, INT_MIN, false},
        {kSolid, -1, -1, kSolid, 0, 0, true},
        {kSolid, -1, 0, kSolid, -11, 0, false},
        // Exact pixels at the far corners: the dot lands on (INT_MAX, INT_MIN + 1).
        {kDot, INT_MAX - 3, INT_MIN, kPixel, INT_MAX, INT_MIN + 1, true},
        {kDot, INT_MAX - 3, INT_MIN, kPixel, INT_MAX - 1, INT_MIN + 1, false},
        {kDot, INT_MAX - 3, INT_MIN, kPixel, INT_MAX, INT_MIN, false},
    };
    for (const Case& c : cases) ExpectCollide(c.hit, c.a, c.xa, c.ya, c.b, c.xb, c.yb);
}

}  // namespace
}  // namespace tessary
