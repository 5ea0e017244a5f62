// SPDX-License-Identifier: Zlib
// Pixel-exact sprite collision: two slots drawn with their top-left corners at
// the given screen positions collide when some pixel is non-transparent in both.
#pragma once

namespace tessary {

// Builds and caches each slot's alpha mask from its texture on first use
// (needs the GL context). Empty or out-of-range slots never collide.
bool SlotsCollide(int slot_a, int x_a, int y_a, int slot_b, int x_b, int y_b);

}  // namespace tessary
