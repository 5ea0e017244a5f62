// SPDX-License-Identifier: Zlib
// Collision tests: pixel-exact between two sprites, where two slots drawn with
// their top-left corners at the given screen positions collide when some pixel is
// non-transparent in both; and the plain overlap of two rectangles.
#pragma once

namespace tessary {

// Builds and caches each slot's alpha mask from its texture on first use
// (needs the GL context). Empty or out-of-range slots never collide.
bool SlotsCollide(int slot_a, int x_a, int y_a, int slot_b, int x_b, int y_b);

// True when the rectangle at ax, ay of aw x ah pixels and the one at bx, by of
// bw x bh pixels (top-left corners, screen pixels) share a pixel. Rectangles that
// only touch do not overlap (a 10-pixel-wide one at x 0 and one at x 10), and
// one with a width or height of 0 or less overlaps nothing.
bool RectanglesOverlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh);

}  // namespace tessary
