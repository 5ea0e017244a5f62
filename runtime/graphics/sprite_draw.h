// SPDX-License-Identifier: Zlib
// 2D drawing in the pixel projection of the viewport: sprites from texture slots,
// filled rectangles, the blend level, alpha test and smoothing, and the colour each
// frame starts from. Colours are red + green * 256 + blue * 65536.
#pragma once

namespace tessary {

// Draws the slot's image with its top-left corner at x, y, texels multiplied
// by white at the blend alpha. An empty slot draws nothing.
void DrawSlotImage(int slot, int x, int y);

// How DrawSlotImageEx draws a slot's image; the defaults draw it as
// DrawSlotImage does. Designated initialisers name only what changes:
// DrawSlotImageEx(slot, x, y, {.rotation = 90, .origin_x = 16, .origin_y = 16}).
struct DrawImageOptions {
    // Size factor across; a negative one mirrors the image about the origin, 0
    // draws nothing.
    double scale_x = 1.0;
    // Size factor down, as scale_x.
    double scale_y = 1.0;
    // Degrees, clockwise on the screen, about the origin.
    double rotation = 0.0;
    // The point of the image that lands at x, y and that the image is scaled and
    // turned about, across: pixels from the left edge of the drawn part (the
    // source rectangle), before scaling. Half its width is the centre.
    double origin_x = 0.0;
    // The origin's distance down from the drawn part's top edge, as origin_x.
    double origin_y = 0.0;
    // Mirrors the image left to right in its own place, without moving it.
    bool flip_x = false;
    // Mirrors the image top to bottom in its own place, without moving it.
    bool flip_y = false;
    // Multiplies the texels' colour (0xBBGGRR): 0xFFFFFF, or -1, leaves them as
    // they are, 0x0000FF keeps only their red.
    int tint = 0xFFFFFF;
    // Multiplies the texels' alpha, 0 ... 1, on top of the blend level's.
    double alpha = 1.0;
    // The left edge of the part drawn (one frame of a sprite sheet), in image
    // pixels from the image's left edge. Filtered drawing (scaled or turned,
    // with smoothing on) blends each edge pixel of the part with its neighbour in
    // the image, so the frames of a sheet want a transparent pixel between them.
    int source_x = 0;
    // The top edge of the part drawn, in image pixels from the image's top edge.
    int source_y = 0;
    // The width of the part drawn; 0 or less (or a source_height of 0 or less)
    // draws the whole image. A part reaching past the image is cut to it.
    int source_width = 0;
    // The height of the part drawn; 0 or less draws the whole image.
    int source_height = 0;
};

// Draws the slot's image, or part of it, scaled, turned, mirrored and tinted as
// `options` say, the options' origin at x, y (whole or fractional pixels). The
// defaults give DrawSlotImage's pixels. Drawn with linear filtering when
// smoothing is on and the texels do not land on pixels one to one (a scale
// other than 1, a turn other than a quarter, a fractional position), else
// nearest. An empty slot, a scale of 0 or a position, scale, turn or origin that
// is no finite number draws nothing.
void DrawSlotImageEx(int slot, double x, double y, const DrawImageOptions& options);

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

// Removes any background image and sets the frame-start clear colour (alpha 0
// for the sprite key colour) and clears the colour buffer now; -1 switches
// the frame-start clear off.
void SetClearColour(int colour);

}  // namespace tessary
