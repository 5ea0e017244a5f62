// SPDX-License-Identifier: Zlib
// Drawing where the projection and the values are unusual: smoothing still
// filters under a scaling logical resolution, and the drawing entry points
// take extreme coordinates, sizes and levels without undefined behaviour
// (this suite runs under UBSan with halt_on_error) and with the defined result.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/frame/window.h"
#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "tests/graphics/test_draw_support.h"

namespace tessary {
namespace {

using testing::DrawTest;
using testing::kHeight;
using testing::kWidth;
using testing::MakeSlot;
using testing::ReadPixel;
using testing::ReadRect;
using testing::Rgba;

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

class DrawExtremes : public DrawTest {
protected:
    void TearDown() override { SetLogicalResolution(0, 0); }
};

// At a scale of 2 the pixels between the texel centres mix the two texels when
// smoothing is on, and never when it is off.
TEST_F(DrawExtremes, SmoothingFiltersLinearlyUnderAScalingLogicalResolution) {
    MakeSlot(3, 2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; });
    SetLogicalResolution(kWidth / 2, kHeight / 2);
    ASSERT_EQ(Logical().logical_scale, 2.0f);
    for (bool smoothing : {true, false}) {
        SCOPED_TRACE(smoothing ? "linear" : "nearest");
        SetClearColour(0);
        SetBlendLevel(0);
        SetSmoothing(smoothing);
        DrawSlotImage(3, 10, 10);
        const std::vector<Rgba> row = ReadRect(20, 20, 4, 1);
        int mixed = 0;
        for (const Rgba& p : row) mixed += p.r > 0 && p.b > 0 ? 1 : 0;
        if (smoothing) {
            EXPECT_GT(mixed, 0);
        } else {
            EXPECT_EQ(row, (std::vector<Rgba>{kRed, kRed, kBlue, kBlue}));
        }
    }
}

// Rectangles and sprites at and beyond the ends of int: 64-bit corner
// arithmetic, so the only pixels drawn are those the corners really enclose.
TEST_F(DrawExtremes, ExtremeCoordinatesAndSizesDrawOnlyWhatTheyEnclose) {
    MakeSlot(4, 8, 8, [](int, int) { return kRed; });
    struct Case {
        const char* what;
        int x, y, w, h;
        bool covers_origin;
    };
    const Case cases[] = {
        {"far right and down", INT_MAX, INT_MAX, INT_MAX, INT_MAX, false},
        {"far left and up", INT_MIN, INT_MIN, INT_MAX, INT_MAX, false},
        {"from the far left to the origin", INT_MIN, INT_MIN, INT_MIN, INT_MIN, false},
        {"back from the origin by INT_MIN", 0, 0, INT_MIN, INT_MIN, true},
        {"forward from INT_MIN by INT_MAX", INT_MIN, INT_MIN, INT_MAX, INT_MAX, false},
        {"whole int range", INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX, false},
        {"zero size", 0, 0, 0, 0, false},
        {"minus one", 0, 0, -1, -1, true},
        {"zero width, INT_MIN height", 0, 0, 0, INT_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetClearColour(0);
        SetBlendLevel(-1);
        FillRectangle(c.x, c.y, c.w, c.h, 0xFFFFFF);
        FlushDrawing();
        EXPECT_EQ(ReadPixel(0, 0), c.covers_origin ? (Rgba{255, 255, 255, 255}) : kBlack);
        EXPECT_EQ(ReadPixel(kWidth - 1, kHeight - 1), kBlack);
    }
    for (int x : {INT_MIN, INT_MIN + 1, -1, INT_MAX - 8, INT_MAX}) {
        for (int y : {INT_MIN, -8, INT_MAX}) {
            SetClearColour(0);
            DrawSlotImage(4, x, y);
            FlushDrawing();
            for (const Rgba& p : ReadRect(0, 0, kWidth, kHeight))
                ASSERT_EQ(p, kBlack) << x << "," << y;
        }
    }
}

// Blend levels: NaN changes nothing, every other value picks its mode by sign
// and is clamped to a magnitude of 1 without an out-of-range narrowing.
TEST_F(DrawExtremes, ExtremeBlendLevelsAndThresholdsAreClampedOrIgnored) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double level;
        bool blending;
        float alpha;
    };
    const Case cases[] = {{kInf, true, 1.0f},   {-kInf, true, 1.0f},   {1e300, true, 1.0f},
                          {-1e300, true, 1.0f}, {1e-300, false, 1.0f}, {0.25, true, 0.25f},
                          {-0.5, true, 0.5f},   {0.0, false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetBlendLevel(c.level);
        EXPECT_EQ(g_graphics->draw.gl.caps[gl::kCapBlend], c.blending ? 1 : 0);
        EXPECT_EQ(g_graphics->draw.blend_alpha, c.alpha);
    }
    SetBlendLevel(1.0);
    SetBlendLevel(kNaN);
    EXPECT_EQ(g_graphics->draw.gl.blend_mode, gl::kBlendAdditive);
    EXPECT_EQ(g_graphics->draw.blend_alpha, 1.0f);

    // Alpha thresholds of any value leave drawing working: a full-alpha
    // rectangle passes every test that lets anything through.
    for (float threshold :
         {-std::numeric_limits<float>::infinity(), -1.0f, 0.0f, 0.5f,
          std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(threshold);
        SetClearColour(0);
        SetBlendLevel(-1);
        SetAlphaTest(threshold);
        FillRectangle(0, 0, 2, 2, 0xFFFFFF);
        FlushDrawing();
        EXPECT_EQ(ReadPixel(1, 1), (Rgba{255, 255, 255, 255}));
        SetAlphaTest(1.0f);
    }
}

}  // namespace
}  // namespace tessary
