// SPDX-License-Identifier: Zlib
// Pixel-exact sprite collision over per-slot alpha masks read back from the
// slots' textures once and cached until the slot is cleared.
#include "runtime/graphics/collision.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/platform/gl/gl_ops.h"

namespace tessary {

namespace {

// Reads the alpha of level 0 of the slot's texture into its mask; leaves the
// mask empty when there is no texture.
void BuildMask(int slot, TextureStore& store) {
    const TextureSlot& s = store.slots[slot];
    if (s.texture == 0) return;
    gl::ReadTextureAlpha(g_graphics->draw.gl, s.texture, store.alpha_masks[slot]);
    // The read-back bound the texture: the drawing code must bind afresh.
    BindSlot(-1);
}

// Screen positions are 64-bit here: a sprite's right or bottom edge can lie
// past INT_MAX when the game places it near there.
struct Placed {
    const unsigned char* mask;
    std::size_t mask_size;
    std::int64_t x, y, image_height, texture_width;

    // Mask row 0 is the image's bottom row. An index beyond the mask (a
    // texture the GL had to shrink) counts as transparent.
    bool Solid(std::int64_t px, std::int64_t py) const {
        const std::size_t index =
            static_cast<std::size_t>((image_height + y - py - 1) * texture_width + (px - x));
        return index < mask_size && mask[index] != 0;
    }
};

}  // namespace

bool RectanglesOverlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    if (aw <= 0 || ah <= 0 || bw <= 0 || bh <= 0) return false;
    // 64-bit: a right or bottom edge may lie past INT_MAX.
    const std::int64_t left = std::max(ax, bx);
    const std::int64_t right = std::min(std::int64_t{ax} + aw, std::int64_t{bx} + bw);
    const std::int64_t top = std::max(ay, by);
    const std::int64_t bottom = std::min(std::int64_t{ay} + ah, std::int64_t{by} + bh);
    return left < right && top < bottom;
}

bool SlotsCollide(int slot_a, int x_a, int y_a, int slot_b, int x_b, int y_b) {
    if (slot_a < 0 || slot_a >= kSlotCount || slot_b < 0 || slot_b >= kSlotCount) return false;
    TextureStore& store = g_graphics->textures;
    const TextureSlot& a = store.slots[slot_a];
    const TextureSlot& b = store.slots[slot_b];
    const std::int64_t left = std::max(x_a, x_b);
    const std::int64_t right =
        std::min(std::int64_t{x_a} + a.image_width, std::int64_t{x_b} + b.image_width);
    const std::int64_t top = std::max(y_a, y_b);
    const std::int64_t bottom =
        std::min(std::int64_t{y_a} + a.image_height, std::int64_t{y_b} + b.image_height);
    // Rectangles that are apart or only touch share no pixel.
    if (left >= right || top >= bottom) return false;

    if (store.alpha_masks.empty()) store.alpha_masks.resize(kSlotCount);
    for (int slot : {slot_a, slot_b}) {
        if (store.alpha_masks[slot].empty()) BuildMask(slot, store);
    }
    const std::vector<unsigned char>& mask_a = store.alpha_masks[slot_a];
    const std::vector<unsigned char>& mask_b = store.alpha_masks[slot_b];
    if (mask_a.empty() || mask_b.empty()) return false;
    const Placed pa{mask_a.data(), mask_a.size(), x_a, y_a, a.image_height, a.texture_width};
    const Placed pb{mask_b.data(), mask_b.size(), x_b, y_b, b.image_height, b.texture_width};
    auto hit = [&](std::int64_t px, std::int64_t py) {
        return pa.Solid(px, py) && pb.Solid(px, py);
    };

    if (hit(left + (right - left) / 2, top + (bottom - top) / 2)) return true;
    // Four interleaved passes over every second row and column spread the
    // first probes across the whole overlap.
    for (int pass = 0; pass < 4; ++pass) {
        for (std::int64_t py = top + pass / 2; py < bottom; py += 2) {
            for (std::int64_t px = left + pass % 2; px < right; px += 2) {
                if (hit(px, py)) return true;
            }
        }
    }
    return false;
}

}  // namespace tessary
