// 2D drawing (see sprite_draw.h). GL state is changed only when the shadow in
// DrawState says the GL holds another value, and every change first draws the
// quads collected under the old state. Quads are drawn as indexed triangles
// (0, 1, 2) and (0, 2, 3), the triangles of a four-vertex fan, so a batch
// covers exactly the pixels the single fans would, in the same order.
#include "runtime/graphics/sprite_draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/texture_store.h"
#include "runtime/platform/platform.h"

namespace tessary {
namespace {

constexpr GLenum kCapEnums[kCapCount] = {
    GL_BLEND,       GL_ALPHA_TEST,     GL_TEXTURE_2D,   GL_DEPTH_TEST,     GL_CULL_FACE,
    GL_FOG,         GL_LINE_SMOOTH,    GL_POINT_SMOOTH, GL_STENCIL_TEST,   GL_NORMALIZE,
    GL_LIGHTING,    GL_COLOR_MATERIAL, GL_DITHER,       GL_POLYGON_SMOOTH, GL_POLYGON_OFFSET_POINT,
    GL_AUTO_NORMAL,
};

constexpr std::array<std::uint16_t, kBatchQuads * 6> MakeQuadIndices() {
    std::array<std::uint16_t, kBatchQuads * 6> indices{};
    for (int q = 0; q < kBatchQuads; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        const std::uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            indices[q * 6 + i] = static_cast<std::uint16_t>(base + pattern[i]);
    }
    return indices;
}
constexpr std::array<std::uint16_t, kBatchQuads* 6> kQuadIndices = MakeQuadIndices();

DrawState& State() { return g_device->draw; }

float LogicalScale() { return Logical().logical_scale; }

// Quads drawn at whole pixel positions in their image's own size, with no
// scaling in the projection, sample every texel at its centre, where linear
// filtering gives the texel itself: nearest filtering gives the same pixels
// at a fraction of the software rasteriser's cost. A logical resolution scales
// the 2D projection, and a window shrunk to fit the desktop the viewport.
bool PixelExact() {
    const float scale = LogicalScale();
    return (scale == 0.0f || scale == 1.0f) && !CurrentWindowFit().scaled;
}

void DrawBatch(DrawState& d) {
    if (d.batch_quads == 0) return;
    const BatchVertex* v = d.batch.data();
    const bool textured = d.caps[kCapTexture2D] == 1;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->x);
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->u);
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->r);
    glDrawElements(GL_TRIANGLES, d.batch_quads * 6, GL_UNSIGNED_SHORT, kQuadIndices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    if (textured) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    d.batch_quads = 0;
    // The current colour is undefined after a draw from an enabled colour array.
    std::fill(std::begin(d.colour_cache), std::end(d.colour_cache), -1.0f);
}

void SetCap(DrawState& d, DrawCap cap, bool on) {
    if (d.caps[cap] == static_cast<std::int8_t>(on)) return;
    DrawBatch(d);
    if (on) {
        glEnable(kCapEnums[cap]);
    } else {
        glDisable(kCapEnums[cap]);
    }
    d.caps[cap] = static_cast<std::int8_t>(on);
}

void SetBlendMode(DrawState& d, BlendMode mode) {
    if (d.blend_mode == mode) return;
    DrawBatch(d);
    glBlendFunc(GL_SRC_ALPHA, mode == kBlendAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    d.blend_mode = mode;
}

void SetColour(DrawState& d, float r, float g, float b, float a) {
    float* c = d.colour_cache;
    if (c[0] == r && c[1] == g && c[2] == b && c[3] == a) return;
    glColor4f(r, g, b, a);
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void ForgetTexture(DrawState& d) {
    d.bound_known = false;
    d.bound_texture = 0;
    d.texture_wrap = kShadowUnknown;
    d.texture_filter = kShadowUnknown;
}

void BindTexture(DrawState& d, GLuint texture) {
    if (d.bound_known && d.bound_texture == texture) return;
    DrawBatch(d);
    glBindTexture(GL_TEXTURE_2D, texture);
    d.bound_known = true;
    d.bound_texture = texture;
    d.texture_wrap = kShadowUnknown;
    d.texture_filter = kShadowUnknown;
}

void SetTextureWrap(DrawState& d, GLint wrap) {
    if (d.texture_wrap == wrap) return;
    DrawBatch(d);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    d.texture_wrap = wrap;
}

void SetTextureFilter(DrawState& d, GLint filter) {
    if (d.texture_filter == filter) return;
    DrawBatch(d);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    d.texture_filter = filter;
}

// 2D drawing uses only unit 0; anything left enabled on unit 1 would tint it.
void DisableSecondUnit(DrawState& d) {
    if (d.unit1_off_known) return;
    d.unit1_off_known = true;
    using ActiveTextureFn = void (*)(GLenum);
    const auto active_texture =
        reinterpret_cast<ActiveTextureFn>(platform::Current().GLProcAddress("glActiveTextureARB"));
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (!active_texture || units < 2) return;
    DrawBatch(d);
    active_texture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    active_texture(GL_TEXTURE0);
}

// Selects a slot for drawing without the repeat wrapping, which the quads
// replace with clamp-to-edge before anything is drawn.
const TextureSlot* SelectSlot(DrawState& d, int slot) {
    d.bound_slot = slot;
    const bool in_table = slot >= 0 && slot < kSlotCount;
    const TextureSlot* s = in_table ? &g_device->textures.slots[slot] : nullptr;
    BindTexture(d, s ? s->texture : 0);
    DisableSecondUnit(d);
    SetCap(d, kCapTexture2D, true);
    return s;
}

void SelectNoTexture(DrawState& d) {
    d.bound_slot = -1;
    SetCap(d, kCapTexture2D, false);
}

BatchVertex* NextQuad(DrawState& d) {
    if (d.batch_quads == kBatchQuads) DrawBatch(d);
    return d.batch.data() + 4 * d.batch_quads++;
}

void DrawSlotQuad(DrawState& d, int slot, int x, int y) {
    const TextureSlot* s = SelectSlot(d, slot);
    SetTextureWrap(d, GL_CLAMP_TO_EDGE);
    SetTextureFilter(d, d.smoothing && !PixelExact() ? GL_LINEAR : GL_NEAREST);
    if (!s || s->image_width <= 0 || s->image_height <= 0) return;
    const float x0 = static_cast<float>(x);
    const float y0 = static_cast<float>(y);
    const float x1 = x0 + static_cast<float>(s->image_width);
    const float y1 = y0 + static_cast<float>(s->image_height);
    const float u = s->u_max;
    const float v = s->v_max;
    const float a = d.blend_alpha;
    // The texture holds the image bottom row first, so the top edge samples v_max.
    BatchVertex* q = NextQuad(d);
    q[0] = {x1, y0, u, v, 1.0f, 1.0f, 1.0f, a};
    q[1] = {x0, y0, 0.0f, v, 1.0f, 1.0f, 1.0f, a};
    q[2] = {x0, y1, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, a};
    q[3] = {x1, y1, u, 0.0f, 1.0f, 1.0f, 1.0f, a};
}

}  // namespace

void BindSlot(int slot) {
    DrawState& d = State();
    if (slot >= 0) {
        SelectSlot(d, slot);
        SetTextureWrap(d, GL_REPEAT);
        return;
    }
    // Callers unbind before deleting or creating textures, so the GL's binding
    // and a new texture's parameters are unknown from here on.
    DrawBatch(d);
    SelectNoTexture(d);
    ForgetTexture(d);
}

void DrawSlotImage(int slot, int x, int y) { DrawSlotQuad(State(), slot, x, y); }

void FillRectangle(int x, int y, int w, int h, int colour) {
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
    const float a = colour == g_device->textures.sprite_key ? 0.0f : d.blend_alpha;
    SelectNoTexture(d);
    if (width == 0 || height == 0) return;
    const float x0 = static_cast<float>(left);
    const float y0 = static_cast<float>(top);
    const float x1 = static_cast<float>(left + width);
    const float y1 = static_cast<float>(top + height);
    BatchVertex* q = NextQuad(d);
    q[0] = {x0, y1, 0.0f, 0.0f, r, g, b, a};
    q[1] = {x1, y1, 0.0f, 0.0f, r, g, b, a};
    q[2] = {x1, y0, 0.0f, 0.0f, r, g, b, a};
    q[3] = {x0, y0, 0.0f, 0.0f, r, g, b, a};
}

void SetBlendLevel(double level) {
    // A level that is no number chooses no mode. Others are clamped before the
    // narrowing, which a double beyond the range of float would make undefined.
    if (std::isnan(level)) return;
    DrawState& d = State();
    const auto a = static_cast<float>(std::clamp(level, -1.0, 1.0));
    if (a == 0.0f) {
        SetCap(d, kCapBlend, false);
        d.blend_alpha = 1.0f;
    } else if (a > 0.0f) {
        SetCap(d, kCapBlend, true);
        SetBlendMode(d, kBlendAdditive);
        d.blend_alpha = a;
    } else {
        SetCap(d, kCapBlend, true);
        SetBlendMode(d, kBlendNormal);
        d.blend_alpha = -a;
    }
    SetColour(d, 1.0f, 1.0f, 1.0f, d.blend_alpha);
}

void SetAlphaTest(float threshold) {
    DrawState& d = State();
    // NaN switches the test off too: as a reference it would discard everything.
    if (!(threshold < 1.0f)) {
        SetCap(d, kCapAlphaTest, false);
        d.alpha_threshold = 1.0f;
        return;
    }
    SetCap(d, kCapAlphaTest, true);
    if (!d.alpha_func_known || d.alpha_func_ref != threshold) {
        DrawBatch(d);
        glAlphaFunc(GL_GREATER, threshold);
        d.alpha_func_known = true;
        d.alpha_func_ref = threshold;
    }
    d.alpha_threshold = threshold;
}

void SetSmoothing(bool on) { State().smoothing = on; }

void ResetDrawState(OpenGLZuridedi* device) {
    DrawState& d = device->draw;
    DrawBatch(d);
    SetViewport2D(device, 0, 0, 0, 0, 1.0);
    d.caps = UnknownCaps();
    d.blend_mode = kBlendUnknown;
    d.alpha_func_known = false;
    d.unit1_off_known = false;
    std::fill(std::begin(d.colour_cache), std::end(d.colour_cache), -1.0f);
    ForgetTexture(d);

    SetCap(d, kCapDepthTest, false);
    SetCap(d, kCapCullFace, false);
    glFrontFace(GL_CCW);
    SetColour(d, 1.0f, 1.0f, 1.0f, 1.0f);
    for (DrawCap cap : {kCapFog, kCapLineSmooth, kCapPointSmooth, kCapStencilTest, kCapNormalize,
                        kCapLighting, kCapColorMaterial, kCapDither, kCapPolygonSmooth,
                        kCapPolygonOffsetPoint, kCapAutoNormal}) {
        SetCap(d, cap, false);
    }
    glShadeModel(GL_FLAT);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);

    d.smoothing = true;
    SelectNoTexture(d);
    SetCap(d, kCapAlphaTest, false);
    d.alpha_threshold = 1.0f;
    SetCap(d, kCapBlend, true);
    SetBlendMode(d, kBlendNormal);
    d.blend_alpha = 1.0f;
    SetColour(d, 1.0f, 1.0f, 1.0f, 1.0f);
}

void ClearBackgroundImage() {
    DrawState& d = State();
    if (d.background_slot >= 0) ClearSlot(d.background_slot);
    d.background_slot = -1;
}

void SetClearColour(int colour) {
    DrawState& d = State();
    ClearBackgroundImage();
    if (colour == -1) {
        d.auto_clear = false;
        return;
    }
    d.auto_clear = true;
    const float alpha = colour == g_device->textures.sprite_key ? 0.0f : 1.0f;
    DrawBatch(d);
    glClearColor(static_cast<float>(colour & 255) / 255.0f,
                 static_cast<float>((colour >> 8) & 255) / 255.0f,
                 static_cast<float>((colour >> 16) & 255) / 255.0f, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void ClearOrDrawBackground() {
    DrawState& d = State();
    DrawBatch(d);
    if (d.background_slot >= 0) {
        if (LogicalScale() > 1.0f) glClear(GL_COLOR_BUFFER_BIT);
        DrawSlotQuad(d, d.background_slot, 0, 0);
        return;
    }
    GLbitfield mask = d.auto_clear ? GL_COLOR_BUFFER_BIT : 0;
    if (d.clear_depth_once) {
        mask |= GL_DEPTH_BUFFER_BIT;
        d.clear_depth_once = false;
    }
    if (mask != 0) glClear(mask);
}

void ApplyFrameStartState() {
    DrawState& d = State();
    if (d.background_slot >= 0) DrawSlotQuad(d, d.background_slot, 0, 0);
    SetAlphaTest(1.0f);
    SetCap(d, kCapBlend, true);
    SetBlendMode(d, kBlendNormal);
    d.blend_alpha = 1.0f;
    SetColour(d, 1.0f, 1.0f, 1.0f, 1.0f);
}

void FlushDrawing() {
    if (g_device) DrawBatch(State());
}

void DrawTextStrip(const TextVertex* vertices, int count) {
    DrawState& d = State();
    DrawBatch(d);
    SetColour(d, 1.0f, 1.0f, 1.0f, d.blend_alpha);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(TextVertex), &vertices->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TextVertex), &vertices->u);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace tessary
