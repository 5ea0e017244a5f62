// SPDX-License-Identifier: Zlib
// ImageBuffer storage and the colour fill that keeps transparent pixels from
// bleeding a foreign colour into filtered edges.
#include "runtime/graphics/image.h"

#include <algorithm>
#include <new>

#include "runtime/platform/process.h"

namespace tessary {

namespace {

int g_side_limit = kMaxImageSide;
std::uint64_t g_memory_limit = 0;  // 0: ask the system

// Below this a decode is cheap enough that the system is not asked.
constexpr std::uint64_t kUnquestionedBytes = std::uint64_t{64} << 20;

std::uint64_t PaddedSide(std::int64_t side) {
    std::uint64_t padded = 16;
    while (padded < static_cast<std::uint64_t>(side)) padded *= 2;
    return padded;
}

}  // namespace

void SetImageMemoryLimit(std::uint64_t bytes) { g_memory_limit = bytes; }

bool ImageMemoryFits(std::int64_t w, std::int64_t h, std::uint64_t working) {
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) return false;
    // At most 2^30 bytes each for the pixels, the padded copy and the driver's
    // copy of that texture, which lives as long as the texture does.
    const std::uint64_t pixels = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4;
    const std::uint64_t padded = PaddedSide(w) * PaddedSide(h) * 4;
    const std::uint64_t needed =
        pixels + 2 * padded + std::min<std::uint64_t>(working, UINT64_MAX / 2);
    if (needed > kImageDecodeBudget) return false;
    if (g_memory_limit != 0) return needed <= g_memory_limit;
    return needed < kUnquestionedBytes || needed <= platform::AvailableMemory();
}

void SetImageSizeLimit(int max_side) { g_side_limit = std::clamp(max_side, 1, kMaxImageSide); }

int ImageSizeLimit() { return g_side_limit; }

bool ImageBuffer::Allocate(int w, int h) {
    width = 0;
    height = 0;
    if (w < 1 || h < 1 || w > g_side_limit || h > g_side_limit || !ImageMemoryFits(w, h))
        return false;
    // At most 16384 * 16384 * 4 = 2^30 bytes, so an int holds it.
    const int bytes = w * h * 4;
    if (bytes > capacity) {
        pixels.reset();
        capacity = 0;
        pixels.reset(new (std::nothrow) unsigned char[bytes]);
        if (!pixels) return false;
        capacity = bytes;
    }
    width = w;
    height = h;
    return true;
}

void WidenRowToRgba(unsigned char* row, int width, int channels, int key) {
    // Right to left, so that no source byte is overwritten before it is read.
    for (int x = width - 1; x >= 0; --x) {
        const unsigned char* src = row + x * channels;
        const unsigned r = src[0];
        const unsigned g = channels == 3 ? src[1] : r;
        const unsigned b = channels == 3 ? src[2] : r;
        unsigned char* dst = row + x * 4;
        if (channels == 3 && key != kNoKeyColour &&
            static_cast<int>(r + g * 256 + b * 65536) == key) {
            dst[0] = dst[1] = dst[2] = dst[3] = 0;
            continue;
        }
        dst[0] = static_cast<unsigned char>(r);
        dst[1] = static_cast<unsigned char>(g);
        dst[2] = static_cast<unsigned char>(b);
        dst[3] = 255;
    }
}

void FillTransparentColours(ImageBuffer& image) {
    const int w = image.width;
    const int h = image.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = image.Row(y) + x * 4;
            if (p[3] != 0) continue;
            int sum[3] = {0, 0, 0};
            int n = 0;
            // Filled pixels keep alpha 0, so doing this in place never lets a
            // filled pixel feed its neighbours.
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                if (ny <= 0 || ny >= h - 1) continue;
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    if (nx <= 0 || nx >= w - 1 || (nx == x && ny == y)) continue;
                    const unsigned char* q = image.Row(ny) + nx * 4;
                    if (q[3] == 0) continue;
                    sum[0] += q[0];
                    sum[1] += q[1];
                    sum[2] += q[2];
                    ++n;
                }
            }
            for (int c = 0; c < 3; ++c) p[c] = n > 0 ? static_cast<unsigned char>(sum[c] / n) : 0;
        }
    }
}

}  // namespace tessary
