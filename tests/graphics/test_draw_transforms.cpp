// SPDX-License-Identifier: Zlib
// Transformed sprites (DrawSlotImageEx) on a real GL context: quarter turns,
// flips, mirroring scales, sprite-sheet frames and whole-number scales of an
// asymmetric image against copies of it turned, flipped or cut by hand and drawn
// plainly; tint and alpha; what draws nothing; slot sizes, rectangle overlap and
// the draw checksum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "runtime/graphics/collision.h"
#include "runtime/graphics/draw_checksum.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/graphics/texture_store.h"
#include "tests/graphics/test_draw_support.h"

namespace tessary {
namespace {

using testing::DrawTest;
using testing::MakeSlot;
using testing::Near;
using testing::ReadRect;
using testing::Rgba;

constexpr int kImage = 1;  // the asymmetric image, 12 x 8
constexpr int kCopy = 2;   // the hand-made copy a case compares with
constexpr int kSheet = 3;  // three frames of 12 x 8 with a column of gap between them
constexpr int kW = 12, kH = 8;

// Every texel differs from every other, so any turn, flip or shift shows.
Rgba Texel(int x, int y) {
    return Rgba{static_cast<std::uint8_t>(20 + x * 19), static_cast<std::uint8_t>(10 + y * 30),
                static_cast<std::uint8_t>(x == 0 || y == 0 ? 250 : 60), 255};
}

// A copy of the image as a texel function of the copy's own pixels.
struct Copy {
    int w, h;
    std::function<Rgba(int, int)> texel;
};

Copy Turned(int quarters) {
    switch (((quarters % 4) + 4) % 4) {
        case 1:  // clockwise: the top row becomes the right column
            return {kH, kW, [](int i, int j) { return Texel(j, kH - 1 - i); }};
        case 2:
            return {kW, kH, [](int i, int j) { return Texel(kW - 1 - i, kH - 1 - j); }};
        case 3:
            return {kH, kW, [](int i, int j) { return Texel(kW - 1 - j, i); }};
        default:
            return {kW, kH, Texel};
    }
}

class DrawTransforms : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        MakeSlot(kImage, kW, kH, Texel);
        // Frame k holds the image with its first row tinted k * 70 in red.
        MakeSlot(kSheet, 3 * kW + 2, kH, [](int x, int y) {
            const int frame = x / (kW + 1), fx = x % (kW + 1);
            if (fx == kW) return Rgba{0, 0, 0, 0};
            Rgba t = Texel(fx, y);
            if (y == 0) t.r = static_cast<std::uint8_t>(frame * 70);
            return t;
        });
    }
    // What a region shows after drawing `draw` on a cleared screen.
    static std::vector<Rgba> Drawn(const std::function<void()>& draw, int x, int y, int w, int h) {
        SetClearColour(0x404040);
        draw();
        return ReadRect(x, y, w, h);
    }
};

struct TurnCase {
    const char* name;
    DrawImageOptions options;
    Copy copy;
    int left, top;  // where the copy goes, drawn plainly
};

// Drawn at (100, 60); the centre of the image is (6, 4).
std::vector<TurnCase> TurnCases() {
    const int x = 100, y = 60;
    std::vector<TurnCase> cases;
    for (int q = 0; q < 4; ++q) {
        const Copy c = Turned(q);
        cases.push_back({"quarter turns about the centre",
                         {.rotation = 90.0 * q, .origin_x = 6, .origin_y = 4},
                         c,
                         x - c.w / 2,
                         y - c.h / 2});
    }
    cases.push_back(
        {"-90 is 270", {.rotation = -90, .origin_x = 6, .origin_y = 4}, Turned(3), x - 4, y - 6});
    cases.push_back(
        {"450 is 90", {.rotation = 450, .origin_x = 6, .origin_y = 4}, Turned(1), x - 4, y - 6});
    // About the top-left corner, a clockwise turn swings the image to the left.
    cases.push_back({"90 about the corner", {.rotation = 90}, Turned(1), x - kH, y});
    cases.push_back({"flip x",
                     {.flip_x = true},
                     {kW, kH, [](int i, int j) { return Texel(kW - 1 - i, j); }},
                     x,
                     y});
    cases.push_back({"flip y",
                     {.flip_y = true},
                     {kW, kH, [](int i, int j) { return Texel(i, kH - 1 - j); }},
                     x,
                     y});
    cases.push_back(
        {"both flips are a half turn", {.flip_x = true, .flip_y = true}, Turned(2), x, y});
    // A negative scale mirrors about the origin: the image moves left of it.
    cases.push_back({"scale x -1",
                     {.scale_x = -1},
                     {kW, kH, [](int i, int j) { return Texel(kW - 1 - i, j); }},
                     x - kW,
                     y});
    cases.push_back({"flip x, then a quarter turn",
                     {.rotation = 90, .origin_x = 6, .origin_y = 4, .flip_x = true},
                     {kH, kW, [](int i, int j) { return Texel(kW - 1 - j, kH - 1 - i); }},
                     x - 4,
                     y - 6});
    cases.push_back({"twice the size",
                     {.scale_x = 2, .scale_y = 2},
                     {2 * kW, 2 * kH, [](int i, int j) { return Texel(i / 2, j / 2); }},
                     x,
                     y});
    return cases;
}

TEST_F(DrawTransforms, QuarterTurnsFlipsAndScalesMatchCopiesMadeByHand) {
    for (const bool smoothing : {true, false}) {
        for (const TurnCase& c : TurnCases()) {
            // Linear filtering of a doubled image is no copy of its texels.
            if (smoothing && c.options.scale_x == 2) continue;
            SCOPED_TRACE(std::string(c.name) + (smoothing ? ", smoothing" : ", nearest"));
            SetSmoothing(smoothing);
            MakeSlot(kCopy, c.copy.w, c.copy.h, c.copy.texel);
            const int rx = c.left - 2, ry = c.top - 2, rw = c.copy.w + 4, rh = c.copy.h + 4;
            const std::vector<Rgba> turned =
                Drawn([&] { DrawSlotImageEx(kImage, 100, 60, c.options); }, rx, ry, rw, rh);
            const std::vector<Rgba> copied =
                Drawn([&] { DrawSlotImage(kCopy, c.left, c.top); }, rx, ry, rw, rh);
            int differing = 0;
            for (std::size_t i = 0; i < turned.size(); ++i) differing += turned[i] != copied[i];
            EXPECT_EQ(differing, 0);
            EXPECT_EQ(copied[2 * rw + 2], c.copy.texel(0, 0)) << "the copy is where it belongs";
        }
    }
}

// A source rectangle draws one frame of the sheet: the same pixels as that frame
// made into a slot of its own, plain or turned.
TEST_F(DrawTransforms, ASourceRectangleDrawsOneFrameOfASheet) {
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const auto frame_texel = [frame](int x, int y) {
            Rgba t = Texel(x, y);
            if (y == 0) t.r = static_cast<std::uint8_t>(frame * 70);
            return t;
        };
        const DrawImageOptions part{
            .source_x = frame * (kW + 1), .source_width = kW, .source_height = kH};
        MakeSlot(kCopy, kW, kH, frame_texel);
        EXPECT_EQ(Drawn([&] { DrawSlotImageEx(kSheet, 30, 20, part); }, 28, 18, kW + 4, kH + 4),
                  Drawn([] { DrawSlotImage(kCopy, 30, 20); }, 28, 18, kW + 4, kH + 4));
        DrawImageOptions turned = part;
        turned.rotation = 90;
        turned.origin_x = 6;
        turned.origin_y = 4;
        MakeSlot(kCopy, kH, kW, [&](int i, int j) { return frame_texel(j, kH - 1 - i); });
        EXPECT_EQ(Drawn([&] { DrawSlotImageEx(kSheet, 80, 40, turned); }, 74, 32, kH + 4, kW + 4),
                  Drawn([] { DrawSlotImage(kCopy, 76, 34); }, 74, 32, kH + 4, kW + 4));
    }
    // A part reaching past the image is cut to it: its first column here.
    MakeSlot(kCopy, 1, kH, [](int, int y) { return Texel(0, y); });
    const DrawImageOptions past{.source_x = -11, .source_width = 12, .source_height = 8};
    EXPECT_EQ(Drawn([&] { DrawSlotImageEx(kImage, 30, 20, past); }, 28, 18, 16, 12),
              Drawn([] { DrawSlotImage(kCopy, 41, 20); }, 28, 18, 16, 12));
}

TEST_F(DrawTransforms, TintAndAlphaMultiplyTheTexels) {
    SetBlendLevel(-1.0);
    struct Case {
        int tint;
        double alpha;
        Rgba (*want)(Rgba texel);
    } const cases[] = {
        {0x0000FF, 1.0,
         [](Rgba t) {
             return Rgba{t.r, 0, 0, 255};
         }},
        {0x808080, 1.0,
         [](Rgba t) {
             const auto half = [](std::uint8_t v) {
                 return static_cast<std::uint8_t>(std::lround(v * 128.0 / 255.0));
             };
             return Rgba{half(t.r), half(t.g), half(t.b), 255};
         }},
        {-1, 1.0, [](Rgba t) { return t; }},
        // Half the texel over the black clear.
        {0xFFFFFF, 0.5,
         [](Rgba t) {
             const auto half = [](std::uint8_t v) {
                 return static_cast<std::uint8_t>(std::lround(v * 0.5));
             };
             return Rgba{half(t.r), half(t.g), half(t.b), 255};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tint);
        SetClearColour(0);
        DrawSlotImageEx(kImage, 10, 10, {.tint = c.tint, .alpha = c.alpha});
        const std::vector<Rgba> px = ReadRect(10, 10, kW, kH);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                ASSERT_TRUE(Near(px[y * kW + x], c.want(Texel(x, y)), 1))
                    << x << "," << y << ": " << px[y * kW + x] << " against "
                    << c.want(Texel(x, y));
            }
        }
    }
}

TEST_F(DrawTransforms, NothingIsDrawnForAnEmptyPartAZeroScaleOrNoNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int slot;
        double x;
        DrawImageOptions options;
    } const cases[] = {
        {"an empty slot", 900, 50, {}},
        {"a slot out of range", -4, 50, {}},
        {"scale 0", kImage, 50, {.scale_x = 0}},
        {"a NaN position", kImage, nan, {}},
        {"an infinite scale", kImage, 50, {.scale_y = inf}},
        {"a NaN turn", kImage, 50, {.rotation = nan}},
        {"a part past the image",
         kImage,
         50,
         {.source_x = 12, .source_width = 4, .source_height = 4}},
    };
    SetClearColour(0x404040);
    const std::vector<Rgba> clear = ReadRect(0, 0, 200, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawSlotImageEx(c.slot, c.x, 50, c.options);
        EXPECT_EQ(ReadRect(0, 0, 200, 120), clear);
    }
}

TEST_F(DrawTransforms, SlotSizesAreTheLoadedImagesAndZeroForNone) {
    EXPECT_EQ(SlotWidth(kImage), kW);
    EXPECT_EQ(SlotHeight(kImage), kH);
    EXPECT_EQ(SlotWidth(kSheet), 3 * kW + 2);
    ClearSlot(kCopy);
    for (int slot : {kCopy, -1, 65504, 70000}) {
        EXPECT_EQ(SlotWidth(slot), 0) << slot;
        EXPECT_EQ(SlotHeight(slot), 0) << slot;
    }
}

TEST(RectangleOverlap, SharedPixelsOverlapTouchingAndEmptyOnesDoNot) {
    struct Case {
        int ax, ay, aw, ah, bx, by, bw, bh;
        bool overlap;
    } const cases[] = {
        {0, 0, 10, 10, 9, 0, 10, 10, true},
        {0, 0, 10, 10, 10, 0, 10, 10, false},  // touching at a side
        {0, 0, 10, 10, 10, 10, 5, 5, false},   // touching at a corner
        {0, 0, 10, 10, 2, 2, 3, 3, true},      // one inside the other
        {5, 5, 1, 1, 5, 5, 1, 1, true},
        {0, 0, 0, 10, 0, 0, 10, 10, false},  // no width
        {0, 0, 10, -10, 0, -5, 10, 10, false},
        {2147483600, 0, 100, 10, 2147483640, 5, 100, 10, true},  // edges past INT_MAX
        {-2147483647, 0, 10, 10, 2147483600, 0, 10, 10, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectanglesOverlap(c.ax, c.ay, c.aw, c.ah, c.bx, c.by, c.bw, c.bh), c.overlap)
            << c.ax << "," << c.ay << " " << c.aw << "x" << c.ah << " / " << c.bx << "," << c.by
            << " " << c.bw << "x" << c.bh;
        EXPECT_EQ(RectanglesOverlap(c.bx, c.by, c.bw, c.bh, c.ax, c.ay, c.aw, c.ah), c.overlap);
    }
}

// Every option counts in the checksum a replay compares: changing any one of
// them gives a sum of its own.
TEST_F(DrawTransforms, EveryOptionCountsInTheDrawChecksum) {
    const auto sum = [](const DrawImageOptions& o) {
        SetDrawChecksumOn(true);
        DrawSlotImageEx(kImage, 10, 20, o);
        const std::uint64_t value = DrawChecksum();
        SetDrawChecksumOn(false);
        return value;
    };
    const DrawImageOptions variants[] = {
        {},
        {.scale_x = 2},
        {.scale_y = 2},
        {.rotation = 1},
        {.origin_x = 1},
        {.origin_y = 1},
        {.flip_x = true},
        {.flip_y = true},
        {.tint = 0xFF},
        {.alpha = 0.5},
        {.source_x = 1, .source_width = 4, .source_height = 4},
        {.source_y = 1, .source_width = 4, .source_height = 4},
        {.source_width = 5, .source_height = 4},
        {.source_width = 4, .source_height = 5},
    };
    std::set<std::uint64_t> sums;
    for (const DrawImageOptions& o : variants) sums.insert(sum(o));
    EXPECT_EQ(sums.size(), std::size(variants));
    EXPECT_EQ(sum({}), sum({})) << "the same call, the same sum";
    SetDrawChecksumOn(true);
    DrawSlotImage(kImage, 10, 20);
    EXPECT_EQ(sums.count(DrawChecksum()), 0u) << "a plain draw is told apart";
    SetDrawChecksumOn(false);
}

}  // namespace
}  // namespace tessary
