// SPDX-License-Identifier: Zlib
// The runtime's side of the texture store: padding to power-of-two textures,
// vertical flip and upload of decoded images into the slot table.
// Every operation here needs the device's GL context to be current.
#pragma once

#include <cstdint>

#include "runtime/graphics/image.h"
#include "runtime/graphics/texture_slots.h"
#include "runtime/graphics/texture_store.h"

namespace tessary {

// Smallest power of two that is at least `size` and at least 16.
int PaddedTextureSide(int size);

// Turns a decoded image into the slot's textures: sprite slots get the exact
// texture plus a mipmapped copy, font slots (65504 and up) one texture with
// nearest filtering. Fails (slot left empty) for an empty image, a slot out
// of range or a failed upload.
bool UploadImageToSlot(int slot, const ImageBuffer& image, bool normal_map);

// Copies the region x0, y0, w, h of the image (w or h 0 = to the image's edge)
// into one padded RGBA8 texture, flipped so that texture row 0 holds the
// region's bottom row; padding texels are transparent black. Writes the new
// texture name to *target and, when mip_target is given, a square mipmapped
// copy to *mip_target. normal_map turns the colours into a normal map first.
bool UploadTexture(const ImageBuffer& image, int x0, int y0, int w, int h, std::uint32_t* target,
                   std::uint32_t* mip_target, bool normal_map, bool nearest);

}  // namespace tessary
