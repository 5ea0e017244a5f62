// SPDX-License-Identifier: Zlib
// 2D drawing (see sprite_draw.h) through the GL state cache, which skips
// calls setting what the GL already holds and collects quads into batches.
// Quads go in as four corners of a fan; the batch draws them with the pixels
// of one fan per quad, in call order.
#include "runtime/graphics/sprite_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "runtime/graphics/draw_checksum.h"
#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/screen_mapping.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/graphics/texture_store.h"

namespace tessary {
namespace {

DrawState& State() { return g_graphics->draw; }

float LogicalScale() { return Logical().logical_scale; }

// Quads drawn at whole pixel positions in their image's own size, with no
// scaling in the projection, sample every texel at its centre, where linear
// filtering gives the texel itself: nearest filtering gives the same pixels
// at a fraction of the software rasteriser's cost. A logical resolution scales
// the 2D projection, and a window shrunk to fit the desktop the viewport.
bool PixelExact() {
    const float scale = LogicalScale();
    return (scale == 0.0f || scale == 1.0f) && !ShownWindowFitState().scaled;
}

// Selects a slot for drawing without the repeat wrapping, which the quads
// replace with clamp-to-edge before anything is drawn.
const TextureSlot* SelectSlot(DrawState& d, int slot) {
    d.bound_slot = slot;
    const bool in_table = slot >= 0 && slot < kSlotCount;
    const TextureSlot* s = in_table ? &g_graphics->textures.slots[slot] : nullptr;
    gl::BindTexture(d.gl, s ? s->texture : 0);
    gl::DisableSecondUnit(d.gl);
    gl::SetCap(d.gl, gl::kCapTexture2D, true);
    return s;
}

void SelectNoTexture(DrawState& d) {
    d.bound_slot = -1;
    gl::SetCap(d.gl, gl::kCapTexture2D, false);
}

// Selects the slot with the wrap and filter its quad is drawn with: texels that
// land on pixels one to one (`exact`) take nearest filtering where the
// projection does not scale either. Null for an empty slot, which draws nothing.
const TextureSlot* SelectSprite(DrawState& d, int slot, bool exact) {
    const TextureSlot* s = SelectSlot(d, slot);
    gl::SetTextureWrap(d.gl, gl::Wrap::kClampToEdge);
    const bool linear = d.smoothing && !(exact && PixelExact());
    gl::SetTextureFilter(d.gl, linear ? gl::Filter::kLinear : gl::Filter::kNearest);
    if (!s || s->image_width <= 0 || s->image_height <= 0) return nullptr;
    return s;
}

// The one way a sprite's quad reaches the batch, corners in the order
// top-right, top-left, bottom-left, bottom-right of the image.
void AddSpriteQuad(DrawState& d, const gl::BatchVertex (&corners)[4]) {
    gl::BatchVertex* q = gl::NextQuad(d.gl);
    for (int i = 0; i < 4; ++i) q[i] = corners[i];
}

void DrawSlotQuad(DrawState& d, int slot, int x, int y) {
    NoteDrawCall(kDrawImage, slot, x, y);
    const TextureSlot* s = SelectSprite(d, slot, true);
    if (!s) return;
    const float x0 = static_cast<float>(x);
    const float y0 = static_cast<float>(y);
    const float x1 = x0 + static_cast<float>(s->image_width);
    const float y1 = y0 + static_cast<float>(s->image_height);
    const float u = s->u_max;
    const float v = s->v_max;
    const float a = d.blend_alpha;
    // The texture holds the image bottom row first, so the top edge samples v_max.
    AddSpriteQuad(d, {{x1, y0, u, v, 1.0f, 1.0f, 1.0f, a},
                      {x0, y0, 0.0f, v, 1.0f, 1.0f, 1.0f, a},
                      {x0, y1, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, a},
                      {x1, y1, u, 0.0f, 1.0f, 1.0f, 1.0f, a}});
}

// Cosine and sine of a turn in degrees, exact for quarter turns so that a
// sprite turned by 90 degrees lands on whole pixels.
void TurnOf(double degrees, double& c, double& s) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0.0 || r == 90.0 || r == 180.0 || r == 270.0) {
        const int quarter = static_cast<int>(r / 90.0);
        constexpr double kCos[4] = {1, 0, -1, 0};
        constexpr double kSin[4] = {0, 1, 0, -1};
        c = kCos[quarter];
        s = kSin[quarter];
        return;
    }
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    c = std::cos(r * kRadiansPerDegree);
    s = std::sin(r * kRadiansPerDegree);
}

// Positions beyond this are far off any screen and still exact in a float.
constexpr double kFarOff = 1.0e9;

void NoteImageEx(int slot, double x, double y, const DrawImageOptions& o) {
    if (!g_draw_checksum.on) return;
    const double arguments[] = {static_cast<double>(slot),
                                x,
                                y,
                                o.scale_x,
                                o.scale_y,
                                o.rotation,
                                o.origin_x,
                                o.origin_y,
                                o.flip_x ? 1.0 : 0.0,
                                o.flip_y ? 1.0 : 0.0,
                                static_cast<double>(o.tint),
                                o.alpha,
                                static_cast<double>(o.source_x),
                                static_cast<double>(o.source_y),
                                static_cast<double>(o.source_width),
                                static_cast<double>(o.source_height)};
    AddDrawCall(kDrawImageEx, arguments, static_cast<int>(std::size(arguments)));
}

// Every frame and every reset starts with alpha blending at alpha 1.0.
void SetNormalBlending(DrawState& d) {
    gl::SetCap(d.gl, gl::kCapBlend, true);
    gl::SetBlendMode(d.gl, gl::kBlendNormal);
    d.blend_alpha = 1.0f;
    gl::SetColour(d.gl, 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

void BindSlot(int slot) {
    DrawState& d = State();
    if (slot >= 0) {
        SelectSlot(d, slot);
        gl::SetTextureWrap(d.gl, gl::Wrap::kRepeat);
        return;
    }
    // Callers unbind before deleting or creating textures, so the GL's binding
    // and a new texture's parameters are unknown from here on.
    gl::Flush(d.gl);
    SelectNoTexture(d);
    gl::ForgetTexture(d.gl);
}

void DrawSlotImage(int slot, int x, int y) { DrawSlotQuad(State(), slot, x, y); }

void DrawSlotImageEx(int slot, double x, double y, const DrawImageOptions& o) {
    NoteImageEx(slot, x, y, o);
    DrawState& d = State();
    // The part drawn, cut to the image; its corners relative to the origin.
    const TextureSlot* in_table =
        slot >= 0 && slot < kSlotCount ? &g_graphics->textures.slots[slot] : nullptr;
    const std::int64_t w = in_table ? std::max<int>(in_table->image_width, 0) : 0;
    const std::int64_t h = in_table ? std::max<int>(in_table->image_height, 0) : 0;
    const bool whole = o.source_width <= 0 || o.source_height <= 0;
    const std::int64_t sx = whole ? 0 : o.source_x, sy = whole ? 0 : o.source_y;
    const std::int64_t left = std::max<std::int64_t>(sx, 0);
    const std::int64_t top = std::max<std::int64_t>(sy, 0);
    const std::int64_t right = std::min<std::int64_t>(whole ? w : sx + o.source_width, w);
    const std::int64_t bottom = std::min<std::int64_t>(whole ? h : sy + o.source_height, h);
    const double numbers[] = {x, y, o.scale_x, o.scale_y, o.rotation, o.origin_x, o.origin_y};
    bool drawn = left < right && top < bottom && o.scale_x != 0.0 && o.scale_y != 0.0;
    for (double n : numbers) drawn = drawn && std::isfinite(n);

    double c = 1.0, sn = 0.0;
    if (drawn) TurnOf(o.rotation, c, sn);
    double px[4] = {}, py[4] = {};
    bool exact =
        std::abs(o.scale_x) == 1.0 && std::abs(o.scale_y) == 1.0 && (c == 0.0 || sn == 0.0);
    if (drawn) {
        // Corners in the quad's order: top-right, top-left, bottom-left, bottom-right.
        const double lx[4] = {static_cast<double>(right - sx), static_cast<double>(left - sx),
                              static_cast<double>(left - sx), static_cast<double>(right - sx)};
        const double ly[4] = {static_cast<double>(top - sy), static_cast<double>(top - sy),
                              static_cast<double>(bottom - sy), static_cast<double>(bottom - sy)};
        for (int i = 0; i < 4; ++i) {
            const double ax = (lx[i] - o.origin_x) * o.scale_x;
            const double ay = (ly[i] - o.origin_y) * o.scale_y;
            px[i] = std::clamp(x + ax * c - ay * sn, -kFarOff, kFarOff);
            py[i] = std::clamp(y + ax * sn + ay * c, -kFarOff, kFarOff);
            exact = exact && px[i] == std::floor(px[i]) && py[i] == std::floor(py[i]);
        }
    }
    const TextureSlot* s = SelectSprite(d, slot, exact);
    if (!s || !drawn) return;

    // Texture coordinates of the part: the texture holds the image bottom row
    // first, at u_max and v_max for its right and top edges.
    const auto u_at = [s, w](std::int64_t column) {
        return column == w ? s->u_max
                           : static_cast<float>(static_cast<double>(s->u_max) * column / w);
    };
    const auto v_at = [s, h](std::int64_t row) {
        return row == 0 ? s->v_max
                        : static_cast<float>(static_cast<double>(s->v_max) * (h - row) / h);
    };
    float u_left = u_at(left), u_right = u_at(right);
    float v_top = v_at(top), v_bottom = v_at(bottom);
    if (o.flip_x) std::swap(u_left, u_right);
    if (o.flip_y) std::swap(v_top, v_bottom);

    const int tint = o.tint == -1 ? 0xFFFFFF : o.tint;
    const float r = static_cast<float>(tint & 255) / 255.0f;
    const float g = static_cast<float>((tint >> 8) & 255) / 255.0f;
    const float b = static_cast<float>((tint >> 16) & 255) / 255.0f;
    const double alpha = std::isnan(o.alpha) ? 0.0 : std::clamp(o.alpha, 0.0, 1.0);
    const float a = d.blend_alpha * static_cast<float>(alpha);
    const float u[4] = {u_right, u_left, u_left, u_right};
    const float v[4] = {v_top, v_top, v_bottom, v_bottom};
    gl::BatchVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = {static_cast<float>(px[i]), static_cast<float>(py[i]), u[i], v[i], r, g, b, a};
    }
    AddSpriteQuad(d, corners);
}

void FillRectangle(int x, int y, int w, int h, int colour) {
    NoteDrawCall(kDrawRectangle, x, y, w, h, colour);
    DrawState& d = State();
    // 64-bit so that extreme sizes cannot overflow the corner arithmetic.
    std::int64_t left = x, top = y, width = w, height = h;
    if (width < 0) {
        left += width + 1;
        width = -width;
    }
    if (height < 0) {
        top += height + 1;
        height = -height;
    }
    const float r = static_cast<float>(colour & 255) / 255.0f;
    const float g = static_cast<float>((colour >> 8) & 255) / 255.0f;
    const float b = static_cast<float>((colour >> 16) & 255) / 255.0f;
    const float a = colour == g_graphics->textures.sprite_key ? 0.0f : d.blend_alpha;
    SelectNoTexture(d);
    if (width == 0 || height == 0) return;
    const float x0 = static_cast<float>(left);
    const float y0 = static_cast<float>(top);
    const float x1 = static_cast<float>(left + width);
    const float y1 = static_cast<float>(top + height);
    gl::BatchVertex* q = gl::NextQuad(d.gl);
    q[0] = {x0, y1, 0.0f, 0.0f, r, g, b, a};
    q[1] = {x1, y1, 0.0f, 0.0f, r, g, b, a};
    q[2] = {x1, y0, 0.0f, 0.0f, r, g, b, a};
    q[3] = {x0, y0, 0.0f, 0.0f, r, g, b, a};
}

void SetBlendLevel(double level) {
    // A level that is no number chooses no mode. Others are clamped before the
    // narrowing, which a double beyond the range of float would make undefined.
    if (std::isnan(level)) return;
    NoteDrawCall(kDrawBlend, level);
    DrawState& d = State();
    const auto a = static_cast<float>(std::clamp(level, -1.0, 1.0));
    if (a == 0.0f) {
        gl::SetCap(d.gl, gl::kCapBlend, false);
        d.blend_alpha = 1.0f;
    } else if (a > 0.0f) {
        gl::SetCap(d.gl, gl::kCapBlend, true);
        gl::SetBlendMode(d.gl, gl::kBlendAdditive);
        d.blend_alpha = a;
    } else {
        gl::SetCap(d.gl, gl::kCapBlend, true);
        gl::SetBlendMode(d.gl, gl::kBlendNormal);
        d.blend_alpha = -a;
    }
    gl::SetColour(d.gl, 1.0f, 1.0f, 1.0f, d.blend_alpha);
}

void SetAlphaTest(float threshold) {
    DrawState& d = State();
    // NaN switches the test off too: as a reference it would discard everything.
    if (!(threshold < 1.0f)) {
        gl::SetCap(d.gl, gl::kCapAlphaTest, false);
        d.alpha_threshold = 1.0f;
        return;
    }
    gl::SetCap(d.gl, gl::kCapAlphaTest, true);
    gl::SetAlphaFunc(d.gl, threshold);
    d.alpha_threshold = threshold;
}

void SetSmoothing(bool on) { State().smoothing = on; }

void ResetDrawDefaults() {
    DrawState& d = State();
    gl::ForgetState(d.gl);
    gl::SetCap(d.gl, gl::kCapDepthTest, false);
    gl::SetCap(d.gl, gl::kCapCullFace, false);
    gl::SetColour(d.gl, 1.0f, 1.0f, 1.0f, 1.0f);
    for (gl::Cap cap : {gl::kCapFog, gl::kCapLineSmooth, gl::kCapPointSmooth, gl::kCapStencilTest,
                        gl::kCapNormalize, gl::kCapLighting, gl::kCapColorMaterial, gl::kCapDither,
                        gl::kCapPolygonSmooth, gl::kCapPolygonOffsetPoint, gl::kCapAutoNormal}) {
        gl::SetCap(d.gl, cap, false);
    }
    gl::SetFixedDefaults(d.gl);

    d.smoothing = true;
    SelectNoTexture(d);
    gl::SetCap(d.gl, gl::kCapAlphaTest, false);
    d.alpha_threshold = 1.0f;
    SetNormalBlending(d);
}

void ClearBackgroundImage() {
    DrawState& d = State();
    if (d.background_slot >= 0) ClearSlot(d.background_slot);
    d.background_slot = -1;
}

void SetClearColour(int colour) {
    NoteDrawCall(kDrawClear, colour);
    DrawState& d = State();
    d.clear_colour = colour;
    ClearBackgroundImage();
    if (colour == -1) {
        d.auto_clear = false;
        return;
    }
    d.auto_clear = true;
    const float alpha = colour == g_graphics->textures.sprite_key ? 0.0f : 1.0f;
    gl::SetClearColour(d.gl, static_cast<float>(colour & 255) / 255.0f,
                       static_cast<float>((colour >> 8) & 255) / 255.0f,
                       static_cast<float>((colour >> 16) & 255) / 255.0f, alpha);
    gl::Clear(d.gl, true, false);
}

void ClearOrDrawBackground() {
    DrawState& d = State();
    gl::Flush(d.gl);
    if (d.background_slot >= 0) {
        if (LogicalScale() > 1.0f) gl::Clear(d.gl, true, false);
        DrawSlotQuad(d, d.background_slot, 0, 0);
        return;
    }
    const bool depth = d.clear_depth_once;
    d.clear_depth_once = false;
    // Each frame's clear counts, so a colour set once before is checked in every frame.
    NoteDrawCall(kDrawClear, d.auto_clear ? d.clear_colour : -1);
    gl::Clear(d.gl, d.auto_clear, depth);
}

void RedoDroppedClear() {
    // Counted once, as a frame that was never dropped counts it.
    const bool counting = g_draw_checksum.on;
    g_draw_checksum.on = false;
    ClearOrDrawBackground();
    g_draw_checksum.on = counting;
}

void ApplyFrameStartState() {
    DrawState& d = State();
    if (d.background_slot >= 0) DrawSlotQuad(d, d.background_slot, 0, 0);
    SetAlphaTest(1.0f);
    SetNormalBlending(d);
}

void FlushDrawing() {
    if (g_graphics) gl::Flush(State().gl);
}

void SetDrawingDropped(bool on) {
    if (g_graphics) State().gl.discard_draws = on;
}

bool FramesStartAfresh() {
    if (!g_graphics) return true;
    const DrawState& d = State();
    return d.auto_clear || d.background_slot >= 0;
}

void DrawTextStrip(const TextVertex* vertices, int count) {
    DrawState& d = State();
    if (g_draw_checksum.on && count > 0) {
        // The corners as one hash: a line of text is one call in the journal.
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (int i = 0; i < count; ++i) {
            for (float f : {vertices[i].x, vertices[i].y, vertices[i].u, vertices[i].v}) {
                std::uint32_t bits = 0;
                std::memcpy(&bits, &f, sizeof bits);
                h = (h ^ bits) * 0x100000001B3ull;
            }
        }
        NoteDrawCall(kDrawText, count, d.blend_alpha, vertices[0].x, vertices[0].y,
                     static_cast<double>(h >> 12));
    }
    gl::DrawTexturedStrip(d.gl, &vertices->x, count, 1.0f, 1.0f, 1.0f, d.blend_alpha);
}

}  // namespace tessary
