// SPDX-License-Identifier: Zlib
// Box reductions and normal-map conversion over RGBA buffers.
#include "runtime/graphics/image_filters.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace tessary {

// Rewrites pixels in the caller's buffer, with no state kept between calls. Both halving passes
// average byte pairs, alpha included, rounding halves up: 10 and 13 give 12. The normal conversion
// first copies brightness aside, then derives each pixel from its four direct neighbours.
void HalveWidth(unsigned char* rgba, int w, int h) {
    const int half = w / 2;
    // Each output byte lies at or before its inputs, so the pass can write in place.
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = rgba + static_cast<std::size_t>(y) * w * 4;
        unsigned char* dst = rgba + static_cast<std::size_t>(y) * half * 4;
        for (int x = 0; x < half; ++x) {
            for (int c = 0; c < 4; ++c)
                dst[x * 4 + c] =
                    static_cast<unsigned char>((src[x * 8 + c] + src[x * 8 + 4 + c] + 1) / 2);
        }
    }
}

// Output row y comes from rows 2y and 2y + 1, so writing forward never destroys a row still to be
// read.
void HalveHeight(unsigned char* rgba, int w, int h) {
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h / 2; ++y) {
        const unsigned char* a = rgba + 2 * y * row;
        const unsigned char* b = a + row;
        unsigned char* dst = rgba + y * row;
        for (std::size_t i = 0; i < row; ++i)
            dst[i] = static_cast<unsigned char>((a[i] + b[i] + 1) / 2);
    }
}

void ConvertToNormalMap(unsigned char* rgba, int w, int h) {
    // Heights need their own buffer: the loop below overwrites colours that later pixels still use
    // as neighbours.
    std::vector<float> height(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < height.size(); ++i) {
        const unsigned char* p = rgba + i * 4;
        height[i] = static_cast<float>(p[0] + p[1] + p[2]) / (3.0f * 255.0f);
    }
    // Adding the size first keeps the remainder non-negative: with w = 4, x = -1 reads column 3
    // and x = 4 reads column 0.
    auto at = [&](int x, int y) {
        return height[static_cast<std::size_t>((y + h) % h) * w + (x + w) % w];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = at(x - 1, y) - at(x + 1, y);
            const float dy = at(x, y - 1) - at(x, y + 1);
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float n[3] = {dx / length, dy / length, 1.0f / length};
            unsigned char* p = rgba + (static_cast<std::size_t>(y) * w + x) * 4;
            // A flat area has n = (0, 0, 1) and is stored as 128, 128, 255.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(std::lround((n[c] * 0.5f + 0.5f) * 255.0f));
        }
    }
}

}  // namespace tessary
