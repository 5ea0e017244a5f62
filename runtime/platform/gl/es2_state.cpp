// SPDX-License-Identifier: Zlib
// The state cache and quad batch of the shader renderer (see gl_ops.h). The
// fixed-function switches it has no GL state for (the alpha test, texturing)
// are uniforms of the program; those without meaning for 2D drawing in a
// shader (fog, lighting, smoothing, …) are only remembered.
#include <algorithm>
#include <cstddef>

#include "runtime/platform/gl/es2_program.h"
#include "runtime/platform/gl/gl_texture_cache.h"

namespace tessary::gl::es2 {

namespace {

// The GL capability behind a cached switch; 0 when the shader renderer has none.
GLenum CapEnum(Cap cap) {
    switch (cap) {
        case kCapBlend:
            return GL_BLEND;
        case kCapDepthTest:
            return GL_DEPTH_TEST;
        case kCapCullFace:
            return GL_CULL_FACE;
        case kCapStencilTest:
            return GL_STENCIL_TEST;
        case kCapDither:
            return GL_DITHER;
        default:
            return 0;
    }
}

}  // namespace

void Flush(StateCache& c) {
    if (c.batch_quads == 0) return;
    if (c.discard_draws) {
        c.batch_quads = 0;
        return;
    }
    const int quads = c.batch_quads;
    c.batch_quads = 0;
    if (!PrepareDraw(c)) return;
    constexpr GLsizei kStride = sizeof(BatchVertex);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads) * 4 * kStride, c.batch.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPositionAttrib);
    glEnableVertexAttribArray(kTexCoordAttrib);
    glEnableVertexAttribArray(kColourAttrib);
    glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
    glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, u)));
    glVertexAttribPointer(kColourAttrib, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, r)));
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
}

void ForgetState(StateCache& c) {
    es2::Flush(c);
    c.caps.fill(kUnknown);
    c.blend_mode = kBlendUnknown;
    c.alpha_func_known = false;
    c.unit1_off_known = false;
    std::fill(std::begin(c.colour), std::end(c.colour), -1.0f);
    es2::ForgetTexture(c);
}

void ForgetTexture(StateCache& c) { ForgetBoundTexture(c, es2::Flush); }

void SetCap(StateCache& c, Cap cap, bool on) {
    if (c.caps[cap] == static_cast<std::int8_t>(on)) return;
    es2::Flush(c);
    if (const GLenum name = CapEnum(cap); name != 0) {
        if (on) {
            glEnable(name);
        } else {
            glDisable(name);
        }
    }
    c.caps[cap] = static_cast<std::int8_t>(on);
}

void SetBlendMode(StateCache& c, BlendMode mode) {
    if (c.blend_mode == mode) return;
    es2::Flush(c);
    glBlendFunc(GL_SRC_ALPHA, mode == kBlendAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    c.blend_mode = mode;
}

void SetAlphaFunc(StateCache& c, float ref) {
    if (c.alpha_func_known && c.alpha_func_ref == ref) return;
    es2::Flush(c);
    c.alpha_func_known = true;
    c.alpha_func_ref = ref;
}

// Batched quads carry their own colour; the current colour is what the strip
// draws with, set as the colour attribute's constant value when it draws.
void SetColour(StateCache& c, float r, float g, float b, float a) {
    c.colour[0] = r;
    c.colour[1] = g;
    c.colour[2] = b;
    c.colour[3] = a;
}

void BindTexture(StateCache& c, std::uint32_t texture) {
    BindCachedTexture(c, texture, es2::Flush);
}

void SetTextureWrap(StateCache& c, Wrap wrap) { SetCachedWrap(c, wrap, es2::Flush); }

void SetTextureFilter(StateCache& c, Filter filter) { SetCachedFilter(c, filter, es2::Flush); }

// The program samples unit 0 only, so nothing on unit 1 can tint a draw.
void DisableSecondUnit(StateCache& c) { c.unit1_off_known = true; }

// Shading and hints do not exist here: the colours of a quad are all equal, so
// smooth shading gives what flat shading gives.
void SetFixedDefaults(StateCache& c) {
    es2::Flush(c);
    glFrontFace(GL_CCW);
}

BatchVertex* NextQuad(StateCache& c) {
    if (c.batch_quads == kBatchQuads) es2::Flush(c);
    return c.batch.data() + 4 * c.batch_quads++;
}

void DrawTexturedStrip(StateCache& c, const float* vertices, int count, float r, float g, float b,
                       float a) {
    es2::Flush(c);
    es2::SetColour(c, r, g, b, a);
    if (count <= 0 || !PrepareDraw(c)) return;
    constexpr GLsizei kStride = 5 * sizeof(float);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * kStride, vertices,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPositionAttrib);
    glEnableVertexAttribArray(kTexCoordAttrib);
    glDisableVertexAttribArray(kColourAttrib);
    glVertexAttrib4f(kColourAttrib, r, g, b, a);
    glVertexAttribPointer(kPositionAttrib, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
}

}  // namespace tessary::gl::es2
