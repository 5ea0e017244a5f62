// SPDX-License-Identifier: Zlib
// The texture table of the graphics state (its member `textures`): 65,537
// slots, the per-slot alpha masks used by pixel collision, and the two
// transparent-key colours.
#pragma once

#include <cstdint>
#include <vector>

namespace tessary {

// 0 ... 65503 are sprite slots, 65504 + n holds the image of font n (0 ... 31);
// the last entry exists but nothing addresses it.
inline constexpr int kSlotCount = 65537;
inline constexpr int kFirstFontSlot = 65504;
inline constexpr int kLastSpriteSlot = kFirstFontSlot - 1;

// Colours are red + green * 256 + blue * 65536 (red 255, blue 128 here).
inline constexpr int kDefaultSpriteKey = 0x8000FF;

struct TextureSlot {
    std::uint32_t texture = 0;       // exact-size texture used for 2D drawing; 0 = none
    std::uint32_t mip_texture = 0;   // square mipmapped copy (sprite slots only); 0 = none
    float u_max = 0.0f;              // image_width / texture_width
    float v_max = 0.0f;              // image_height / texture_height
    std::int16_t texture_width = 0;  // padded: power of two, at least 16
    std::int16_t texture_height = 0;
    std::int16_t image_width = 0;  // 0 = the slot is empty
    std::int16_t image_height = 0;
    std::int16_t frame_width = 0;  // animation frame size; survives ClearSlot
    std::int16_t frame_height = 0;
};

struct TextureStore {
    // Allocated once with the device and never resized.
    std::vector<TextureSlot> slots = std::vector<TextureSlot>(kSlotCount);
    // Per-slot alpha of the slot's texture, texture_width bytes per row, row 0
    // = the image's bottom row; empty until a collision test needs it. The table
    // itself is made by the first collision test: a program that tests none
    // starts without setting aside and clearing a megabyte and a half for it.
    std::vector<std::vector<unsigned char>> alpha_masks;
    int sprite_key = kDefaultSpriteKey;
    int font_key = 0;
};

}  // namespace tessary
