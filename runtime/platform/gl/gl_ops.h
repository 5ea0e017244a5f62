// SPDX-License-Identifier: Zlib
// Every OpenGL operation the runtime uses, on the current context: textures,
// the quad batch and the state cache in front of it, viewport and projection,
// clear, read-backs, and the context's strings and functions. Nothing outside
// this folder includes the GL headers.
//
// Two renderers stand behind these operations and draw the same pixels: the
// fixed-function GL 1.x pipeline of desktop contexts, and one shader pair for
// OpenGL ES 2.0 and WebGL contexts (the alpha test and texturing done in the
// fragment shader). UseCurrentContext chooses between them.
//
// StateCache remembers what the GL holds, so that a call setting a value the
// GL already has is skipped, and collects quads that share that state into
// one draw. Every operation below that changes GL state, binds or deletes a
// texture or reads pixels draws the collected quads first, so they are always
// drawn under the state they were collected with. Each needs the context that
// the cache belongs to to be current.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tessary::gl {

// Capabilities whose on/off value is shadowed.
enum Cap : int {
    kCapBlend,
    kCapAlphaTest,
    kCapTexture2D,
    kCapDepthTest,
    kCapCullFace,
    kCapFog,
    kCapLineSmooth,
    kCapPointSmooth,
    kCapStencilTest,
    kCapNormalize,
    kCapLighting,
    kCapColorMaterial,
    kCapDither,
    kCapPolygonSmooth,
    kCapPolygonOffsetPoint,
    kCapAutoNormal,
    kCapCount
};

// A shadow value the GL may hold anything for.
inline constexpr std::int8_t kUnknown = -1;

// Source alpha against one minus source alpha (normal) or against one (additive).
enum BlendMode : std::int8_t { kBlendUnknown = -1, kBlendNormal = 0, kBlendAdditive = 1 };

enum class Filter : std::int8_t { kNearest, kLinear, kLinearMipmapLinear };
enum class Wrap : std::int8_t { kRepeat, kClampToEdge };

// One vertex of a batched quad: position, texture coordinate and colour. The
// colour travels with the vertex so that quads of different colours share one
// draw without colour calls in between.
struct BatchVertex {
    float x, y, u, v;
    float r, g, b, a;
};

// Quads collected before one draw; a full batch is drawn and restarted.
inline constexpr int kBatchQuads = 2048;

struct StateCache {
    std::array<std::int8_t, kCapCount> caps = [] {
        std::array<std::int8_t, kCapCount> unknown{};
        unknown.fill(kUnknown);
        return unknown;
    }();
    BlendMode blend_mode = kBlendUnknown;
    bool alpha_func_known = false;
    float alpha_func_ref = 0.0f;
    // The current colour; -1 = unknown.
    float colour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    // Texturing on the second unit, which 2D drawing keeps off.
    bool unit1_off_known = false;
    // The texture bound on unit 0 and its wrap and filter (Wrap and Filter
    // values); a name of 0 with bound_known false = unknown.
    bool bound_known = false;
    std::uint32_t bound_texture = 0;
    std::int8_t texture_wrap = kUnknown;
    std::int8_t texture_filter = kUnknown;

    std::vector<BatchVertex> batch = std::vector<BatchVertex>(kBatchQuads * 4);
    int batch_quads = 0;
    // While set, collected quads, strips and clears are dropped instead of drawn
    // (a frame that will not be shown); state changes and textures still go to
    // the GL, so the cache stays true.
    bool discard_draws = false;
};

// --- Renderer ---

enum class Renderer { kGl1, kGles2 };
// Chooses the renderer for the context just made current (its version string
// says whether it is an ES one) and forgets the objects the shader renderer made
// in the previous context. The platform calls it after each successful switch
// to a context; drawing state must then be forgotten (ForgetState).
void UseCurrentContext();
Renderer ActiveRenderer();

// --- State cache and quad batch ---

// Draws the collected quads as indexed triangles (0, 1, 2) and (0, 2, 3) of
// each quad, the pixels of one four-vertex fan per quad in collection order.
void Flush(StateCache& c);
// Forgets every shadowed value (a new context, or GL state changed elsewhere).
void ForgetState(StateCache& c);
// Forgets the binding and its parameters: textures were created, deleted or
// bound behind the cache's back.
void ForgetTexture(StateCache& c);
void SetCap(StateCache& c, Cap cap, bool on);
void SetBlendMode(StateCache& c, BlendMode mode);
// Alpha test function "greater than ref"; the capability is set by SetCap.
void SetAlphaFunc(StateCache& c, float ref);
// The current colour, used by draws without per-vertex colour.
void SetColour(StateCache& c, float r, float g, float b, float a);
// Binds the texture on unit 0.
void BindTexture(StateCache& c, std::uint32_t texture);
// Wrap or filter (magnification and minification) of the bound texture.
void SetTextureWrap(StateCache& c, Wrap wrap);
void SetTextureFilter(StateCache& c, Filter filter);
// Switches texturing off on the second unit, once per cache reset.
void DisableSecondUnit(StateCache& c);
// The unshadowed fixed state 2D drawing relies on: counter-clockwise front
// faces, flat shading, the fastest hints.
void SetFixedDefaults(StateCache& c);
// Room for the next quad's four vertices, drawing a full batch first.
BatchVertex* NextQuad(StateCache& c);
// Draws count vertices (x, y, z, u, v floats each) as one textured triangle
// strip in the colour r, g, b, a.
void DrawTexturedStrip(StateCache& c, const float* vertices, int count, float r, float g, float b,
                       float a);

// --- Frame ---

// Viewport of w x h window pixels at x, y (from the window's bottom-left), an
// orthographic projection of units_w x units_h with y downward, and a uniform
// model scale (1 = none).
void SetViewport(StateCache& c, int x, int y, int w, int h, double units_w, double units_h,
                 double scale);
void SetClearColour(StateCache& c, float r, float g, float b, float a);
void Clear(StateCache& c, bool colour, bool depth);

enum class PixelLayout { kRgb, kRgba };
// The one read-back of the back buffer: its bottom-left w x h pixels into out,
// rows bottom-up and tightly packed.
void ReadBackBuffer(StateCache& c, int w, int h, PixelLayout layout, unsigned char* out);

// --- Textures ---

// Starts texture uploads: clears pending GL errors and sets unpacking to
// tightly packed rows of 4-byte pixels.
void BeginUpload(StateCache& c);
// True when a GL error was raised (an upload ran out of memory, above all).
bool ErrorRaised();
// A new texture with repeat wrapping and the given filters, bound on unit 0.
std::uint32_t CreateTexture(StateCache& c, Filter mag, Filter min);
// Level `level` of the bound texture: w x h RGBA8 texels from rgba.
void UploadLevel(int level, int w, int h, const unsigned char* rgba);
void DeleteTexture(StateCache& c, std::uint32_t texture);
// Level 0's alpha channel, one byte per texel and at least 64 bytes; empty
// when the texture has no size.
void ReadTextureAlpha(StateCache& c, std::uint32_t texture, std::vector<unsigned char>& alpha);
int MaxTextureSize();

// --- Context ---

// The extension list and the renderer's name; "" when the GL gives none.
const char* ExtensionList();
const char* RendererName();
// Address of a GL function of the current context; null when unavailable.
void* ProcAddress(const char* name);

}  // namespace tessary::gl
