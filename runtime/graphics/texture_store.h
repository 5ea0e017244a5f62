// Loading images into texture slots and managing the slot table of the
// graphics device: padding to power-of-two textures, vertical flip, upload,
// clearing and finding slots, the transparent-key colours.
// Every operation here needs the device's GL context to be current.
#pragma once

#include <cstdint>

#include "runtime/graphics/image.h"
#include "runtime/graphics/texture_slots.h"
#include "runtime/values/rt_string.h"

namespace tessary {

// Loads an image file into sprite slot 0 ... 65503. The slot is cleared first,
// so every failure leaves it empty: a missing or undecodable file records
// error 3, a slot out of range error 7; an empty path just empties the slot.
void LoadSlotImage(const RtString& path, int slot);

// Frees the slot's textures and alpha mask and resets its sizes (frame sizes
// are kept). Negative or out-of-range slots are ignored.
void ClearSlot(int slot);

// The highest empty sprite slot, searching down from 65503; -1 when all are used.
int FindFreeSlot();

// Sets the transparent colour for sprites and fonts loaded from now on.
void SetKeyColour(int colour);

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
