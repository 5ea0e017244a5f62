// SPDX-License-Identifier: Zlib
// The runtime's side of 2D drawing: binding textures, the default 2D GL state,
// the frame-start clear and state, and the batch of collected quads.
//
// Consecutive sprites and rectangles are collected and drawn together; the
// pixels are those of one draw per quad, in call order. GL operations draw the
// collected quads before they change state; a buffer swap needs
// FlushDrawing() first. Creating, deleting or binding a texture other than
// through BindSlot must be followed by BindSlot(-1).
#pragma once

#include "runtime/graphics/font_tables.h"
#include "runtime/graphics/sprite_draw.h"

namespace tessary {

// Selects the slot's texture on unit 0 (repeat wrapping) and switches
// texturing on; -1 switches texturing off and forgets which texture the GL
// holds, so that textures created or deleted afterwards are bound afresh.
void BindSlot(int slot);

// Puts the GL into the 2D drawing defaults: no depth test, culling, lighting
// or fog, alpha blending at alpha 1.0, texturing off, smoothing on. Every
// value the GL cache remembered is forgotten first.
void ResetDrawDefaults();

void ClearBackgroundImage();

// The frame-start clear, or the background image drawn at (0, 0); runs after
// each buffer swap.
void ClearOrDrawBackground();
// The frame-start clear again, for its pixels only: after a frame whose drawing
// was dropped, whose clear was dropped with it but counted in the draw checksum.
void RedoDroppedClear();

// The drawing state every frame starts with, applied after the viewport is
// reset: background image (when set), alpha test off, alpha blending at 1.0.
void ApplyFrameStartState();

// Draws every collected quad now.
void FlushDrawing();

// While on, the frame's drawing is accepted (and counted in the draw checksum)
// but dropped before the GL draws it: a frame that will not be shown.
void SetDrawingDropped(bool on);
// True when each frame starts from a clear screen or the background image, so a
// frame whose drawing is dropped leaves nothing missing from the next one.
bool FramesStartAfresh();

// Draws text vertices (x, y, z, u, v) as one triangle strip with the texture
// selected by BindSlot, in white at the blend alpha.
void DrawTextStrip(const TextVertex* vertices, int count);

}  // namespace tessary
