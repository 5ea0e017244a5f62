// 2D drawing in the pixel projection of the viewport: sprites from texture
// slots, filled rectangles, the blend level, alpha test and smoothing, the
// default 2D GL state and the frame-start clear.
//
// Consecutive sprites and rectangles are collected and drawn together; the
// pixels are those of one draw per quad, in call order. GL operations draw the
// collected quads before they change state; a buffer swap needs
// FlushDrawing() first. Creating, deleting or binding a texture other than
// through BindSlot must be followed by BindSlot(-1).
#pragma once

#include "runtime/graphics/font_tables.h"

namespace tessary {

// Selects the slot's texture on unit 0 (repeat wrapping) and switches
// texturing on; -1 switches texturing off and forgets which texture the GL
// holds, so that textures created or deleted afterwards are bound afresh.
void BindSlot(int slot);

// Draws the slot's image with its top-left corner at x, y, texels multiplied
// by white at the blend alpha. An empty slot draws nothing.
void DrawSlotImage(int slot, int x, int y);

// Filled rectangle; a negative w or h extends it left or up from x or y
// (w = -3 at x = 10 covers columns 8 ... 10). The sprite key colour is drawn
// with alpha 0, so blending leaves the screen unchanged there.
void FillRectangle(int x, int y, int w, int h, int colour);

// 0: blending off; positive: additive; negative: alpha blending. The
// magnitude, at most 1.0, becomes the blend alpha. NaN changes nothing.
void SetBlendLevel(double level);

// Below 1.0: pixels whose alpha is not greater than the threshold are
// discarded; 1.0 or more, or NaN, switches the test off.
void SetAlphaTest(float threshold);

// Linear (true) or nearest (false) filtering of sprites drawn from now on.
void SetSmoothing(bool on);

// Puts the GL into the 2D drawing defaults: no depth test, culling, lighting
// or fog, alpha blending at alpha 1.0, texturing off, smoothing on. Every
// value the GL cache remembered is forgotten first.
void ResetDrawDefaults();

// Removes any background image and sets the frame-start clear colour (alpha 0
// for the sprite key colour) and clears the colour buffer now; -1 switches
// the frame-start clear off.
void SetClearColour(int colour);
void ClearBackgroundImage();

// The frame-start clear, or the background image drawn at (0, 0); runs after
// each buffer swap.
void ClearOrDrawBackground();

// The drawing state every frame starts with, applied after the viewport is
// reset: background image (when set), alpha test off, alpha blending at 1.0.
void ApplyFrameStartState();

// Draws every collected quad now.
void FlushDrawing();

// Draws text vertices (x, y, z, u, v) as one triangle strip with the texture
// selected by BindSlot, in white at the blend alpha.
void DrawTextStrip(const TextVertex* vertices, int count);

}  // namespace tessary
