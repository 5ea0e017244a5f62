// SPDX-License-Identifier: Zlib
// Shared pieces of the drawing and text tests: the GL test window opened once
// per test suite, textures made from pixel functions, and colour read-back in
// drawing coordinates (top row first).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/gl_window_fixture.h"

namespace tessary::testing {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;

// Each colour channel within `tolerance`.
bool Near(const Rgba& a, const Rgba& b, int tolerance);

// Opens the game window (kWidth x kHeight) as the runtime's device for the
// suite and puts the 2D defaults in place before each test.
class DrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
};

// Uploads a w x h image, texel (x, y) = texel(x, y) with y = 0 the top row,
// into the slot.
void MakeSlot(int slot, int w, int h, const std::function<Rgba(int x, int y)>& texel);

// The drawn colours of a rectangle of the back buffer, row by row from the
// top. Alpha always reads 255: blending leaves products of alphas in the
// framebuffer's alpha, which nothing shows.
std::vector<Rgba> ReadRect(int x, int y, int w, int h);
Rgba ReadPixel(int x, int y);

}  // namespace tessary::testing
