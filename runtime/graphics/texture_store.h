// SPDX-License-Identifier: Zlib
// Sprite slots: images loaded from files into numbered slots (0 ... 65503) that
// drawing and collision address, clearing and finding slots, and the transparent
// colour. Every operation here needs the window, so call them from GameMain on.
#pragma once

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

// The width in pixels of the image in sprite slot 0 ... 65503, as it was loaded;
// 0 for an empty slot or a slot out of range.
int SlotWidth(int slot);
// The height in pixels of the image in the sprite slot; 0 for an empty slot or a
// slot out of range.
int SlotHeight(int slot);

// Sets the transparent colour for sprites and fonts loaded from now on.
void SetKeyColour(int colour);

}  // namespace tessary
