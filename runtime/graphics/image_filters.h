// SPDX-License-Identifier: Zlib
// In-place pixel filters on tightly packed RGBA buffers, used when textures
// are built: box reductions for mipmap levels and the normal-map conversion.
#pragma once

namespace tessary {

// Averages horizontal pixel pairs: a w x h buffer becomes (w / 2) x h, packed
// at the buffer's start. w must be even.
void HalveWidth(unsigned char* rgba, int w, int h);
// Averages vertical pixel pairs: a w x h buffer becomes w x (h / 2). h must be even.
void HalveHeight(unsigned char* rgba, int w, int h);
// Treats the brightness of each pixel as height and stores the surface normal
// in red, green and blue (each axis mapped from -1 ... 1 to 0 ... 255),
// wrapping at the edges as a repeating texture does; alpha is kept.
void ConvertToNormalMap(unsigned char* rgba, int w, int h);

}  // namespace tessary
