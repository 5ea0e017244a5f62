// SPDX-License-Identifier: Zlib
// The state cache and the quad batch (see gl_ops.h). GL state is changed only
// when the shadow says the GL holds another value, and every change first
// draws the quads collected under the old state.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "runtime/platform/gl/gl_backends.h"
#include "runtime/platform/gl/gl_texture_cache.h"

namespace tessary::gl::gl1 {
namespace {

// Draws batched quads and textured strips through fixed-function GL, with all working data in the
// caller's StateCache. Callers set capabilities, blending and texture, then write vertices where
// NextQuad points; the quads wait until a state change, a full batch or a strip makes Flush send
// them in one indexed draw. The table below is indexed by Cap, so its order must match that
// enumeration.
constexpr GLenum kCapEnums[kCapCount] = {
    GL_BLEND,       GL_ALPHA_TEST,     GL_TEXTURE_2D,   GL_DEPTH_TEST,     GL_CULL_FACE,
    GL_FOG,         GL_LINE_SMOOTH,    GL_POINT_SMOOTH, GL_STENCIL_TEST,   GL_NORMALIZE,
    GL_LIGHTING,    GL_COLOR_MATERIAL, GL_DITHER,       GL_POLYGON_SMOOTH, GL_POLYGON_OFFSET_POINT,
    GL_AUTO_NORMAL,
};

// Built at compile time: quad 1 has base 4 and gives 4, 5, 6, 4, 6, 7. The highest index is 2047 *
// 4 + 3 = 8191, so 16 bits suffice; a larger kBatchQuads must keep it below 65536.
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

}  // namespace

void Flush(StateCache& c) {
    if (c.batch_quads == 0) return;
    if (c.discard_draws) {
        c.batch_quads = 0;
        return;
    }
    const BatchVertex* v = c.batch.data();
    // An unknown capability (-1) counts as untextured here, so texturing has to be switched on
    // through SetCap for the coordinates to be sent.
    const bool textured = c.caps[kCapTexture2D] == 1;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->x);
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->u);
    }
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->r);
    // The arrays are client memory that GL reads during this call, which is why the batch can be
    // refilled right afterwards.
    glDrawElements(GL_TRIANGLES, c.batch_quads * 6, GL_UNSIGNED_SHORT, kQuadIndices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    if (textured) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    c.batch_quads = 0;
    // The current colour is undefined after a draw from an enabled colour array.
    std::fill(std::begin(c.colour), std::end(c.colour), -1.0f);
}

void ForgetState(StateCache& c) {
    // Must precede the resets: Flush reads the texturing entry of caps to decide whether the
    // pending quads need texture coordinates.
    gl1::Flush(c);
    c.caps.fill(kUnknown);
    c.blend_mode = kBlendUnknown;
    c.alpha_func_known = false;
    c.unit1_off_known = false;
    std::fill(std::begin(c.colour), std::end(c.colour), -1.0f);
    // The gl1:: prefix is required, as StateCache lives in tessary::gl and argument-dependent
    // lookup would also find the function of the same name there, making the call ambiguous.
    gl1::ForgetTexture(c);
}

void ForgetTexture(StateCache& c) { ForgetBoundTexture(c, gl1::Flush); }

void SetCap(StateCache& c, Cap cap, bool on) {
    // kUnknown is -1 and equals neither 0 nor 1, so the first call after a reset reaches GL
    // whichever value is asked for.
    if (c.caps[cap] == static_cast<std::int8_t>(on)) return;
    gl1::Flush(c);
    if (on) {
        glEnable(kCapEnums[cap]);
    } else {
        glDisable(kCapEnums[cap]);
    }
    c.caps[cap] = static_cast<std::int8_t>(on);
}

void SetBlendMode(StateCache& c, BlendMode mode) {
    if (c.blend_mode == mode) return;
    gl1::Flush(c);
    glBlendFunc(GL_SRC_ALPHA, mode == kBlendAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    c.blend_mode = mode;
}

void SetAlphaFunc(StateCache& c, float ref) {
    // A separate flag marks the reference as known, so ForgetState can leave the old number in
    // place.
    if (c.alpha_func_known && c.alpha_func_ref == ref) return;
    gl1::Flush(c);
    glAlphaFunc(GL_GREATER, ref);
    c.alpha_func_known = true;
    c.alpha_func_ref = ref;
}

// Batched quads carry their own colour, so the current colour changes nothing
// they draw and pending quads need not be drawn first.
void SetColour(StateCache& c, float r, float g, float b, float a) {
    float* current = c.colour;
    // After a flush that drew quads the shadow holds -1 in each component, so a colour within 0..1
    // is sent again even if it was the last one set.
    if (current[0] == r && current[1] == g && current[2] == b && current[3] == a) return;
    glColor4f(r, g, b, a);
    current[0] = r;
    current[1] = g;
    current[2] = b;
    current[3] = a;
}

void BindTexture(StateCache& c, std::uint32_t texture) {
    BindCachedTexture(c, texture, gl1::Flush);
}

void SetTextureWrap(StateCache& c, Wrap wrap) { SetCachedWrap(c, wrap, gl1::Flush); }

void SetTextureFilter(StateCache& c, Filter filter) { SetCachedFilter(c, filter, gl1::Flush); }

// Anything left enabled on unit 1 would tint what unit 0 draws.
void DisableSecondUnit(StateCache& c) {
    if (c.unit1_off_known) return;
    // Set before the checks below, so a context without a second unit is not queried again until
    // ForgetState.
    c.unit1_off_known = true;
    using ActiveTextureFn = void (*)(GLenum);
    const auto active_texture =
        reinterpret_cast<ActiveTextureFn>(ProcAddress("glActiveTextureARB"));
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (!active_texture || units < 2) return;
    gl1::Flush(c);
    active_texture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    // Later texture calls act on the active unit, so unit 0 has to be selected again. The shadowed
    // texturing capability describes unit 0 and stays valid.
    active_texture(GL_TEXTURE0);
}

void SetFixedDefaults(StateCache& c) {
    gl1::Flush(c);
    glFrontFace(GL_CCW);
    // Under flat shading a separate triangle takes the colour of its last vertex: vertex 2 colours
    // a quad's first triangle and vertex 3 its second.
    glShadeModel(GL_FLAT);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
}

BatchVertex* NextQuad(StateCache& c) {
    if (c.batch_quads == kBatchQuads) gl1::Flush(c);
    // The quad is counted before the caller fills it, so all four vertices must be written before
    // anything can flush. With 5 quads pending this returns element 20 and leaves the count at 6.
    return c.batch.data() + 4 * c.batch_quads++;
}

void DrawTexturedStrip(StateCache& c, const float* vertices, int count, float r, float g, float b,
                       float a) {
    // Drawing the batch leaves the current colour undefined, so it goes first.
    gl1::Flush(c);
    gl1::SetColour(c, r, g, b, a);
    // Five floats make 20 bytes per vertex; the texture coordinates start after the three position
    // floats.
    constexpr GLsizei kStride = 5 * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, vertices);
    glTexCoordPointer(2, GL_FLOAT, kStride, vertices + 3);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace tessary::gl::gl1
