// SPDX-License-Identifier: Zlib
// 2D drawing in the pixel projection of the viewport: sprites from texture slots,
// filled rectangles, the blend level, alpha test and smoothing, and the colour each
// frame starts from. Colours are red + green * 256 + blue * 65536.
#pragma once

namespace tessary {

// Draws the slot's image with its top-left corner at x, y, texels multiplied
// by white at the blend alpha. An empty slot draws nothing.
void DrawSlotImage(int slot, int x, int y);

// Filled rectangle; a negative w or h extends it left or up from x or y
// (w = -3 at x = 10 covers columns 8 ... 10). The sprite key colour is drawn
// with alpha 0, so blending leaves the screen unchanged there.
void FillRectangle(int x, int y, int w, int h, int colour);

// 0: blending off; positive: additive; negative: alpha blending. The
// magnitude, at most 1.0, becomes the blend alpha. NaN changes nothing.
void SetBlendLevel(double level);

// Below 1.0: pixels whose alpha is not greater than the threshold are
// discarded; 1.0 or more, or NaN, switches the test off.
void SetAlphaTest(float threshold);

// Linear (true) or nearest (false) filtering of sprites drawn from now on.
void SetSmoothing(bool on);

// Removes any background image and sets the frame-start clear colour (alpha 0
// for the sprite key colour) and clears the colour buffer now; -1 switches
// the frame-start clear off.
void SetClearColour(int colour);

}  // namespace tessary
