// The 2D drawing state held by the graphics device (its member `draw`): the
// blend, alpha-test, smoothing and frame-clear settings, the shadow copies of
// GL state that let drawing skip redundant calls, and the pending quad batch.
// Kept free of device and GL headers so that the device header can include it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tessary {

// GL capabilities whose on/off value is shadowed; ResetDrawState marks all unknown.
enum DrawCap : int {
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

// Shadow values: a capability, blend function or texture parameter the GL holds.
inline constexpr std::int8_t kShadowUnknown = -1;

constexpr std::array<std::int8_t, kCapCount> UnknownCaps() {
    std::array<std::int8_t, kCapCount> caps{};
    caps.fill(kShadowUnknown);
    return caps;
}

enum BlendMode : std::int8_t { kBlendUnknown = -1, kBlendNormal = 0, kBlendAdditive = 1 };

// One vertex of a batched quad: position, texture coordinate and colour. The
// colour travels with the vertex so that rectangles of different colours share
// one draw without glColor calls in between.
struct BatchVertex {
    float x, y, u, v;
    float r, g, b, a;
};

// Quads collected before one draw; a full batch is drawn and restarted.
inline constexpr int kBatchQuads = 2048;

struct DrawState {
    bool smoothing = true;
    float blend_alpha = 0.0f;
    float alpha_threshold = 1.0f;
    int bound_slot = -1;
    bool auto_clear = true;
    bool clear_depth_once = true;
    int background_slot = -1;

    // The colour last given to glColor4f; -1 = unknown.
    float colour_cache[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    std::array<std::int8_t, kCapCount> caps = UnknownCaps();
    BlendMode blend_mode = kBlendUnknown;
    bool alpha_func_known = false;
    float alpha_func_ref = 0.0f;
    // Texturing on the second unit, which 2D drawing keeps off.
    bool unit1_off_known = false;

    // The texture bound on unit 0 and the wrap and filter it was last given by
    // the drawing code; a texture name of 0 with bound_known false = unknown.
    bool bound_known = false;
    std::uint32_t bound_texture = 0;
    int texture_wrap = kShadowUnknown;
    int texture_filter = kShadowUnknown;

    // Quads not yet drawn. Every change of GL state draws them first, so they
    // always belong to the state the GL holds now.
    std::vector<BatchVertex> batch = std::vector<BatchVertex>(kBatchQuads * 4);
    int batch_quads = 0;
};

}  // namespace tessary
