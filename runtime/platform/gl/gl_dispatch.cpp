// SPDX-License-Identifier: Zlib
// Sends each operation of gl_ops.h to the renderer of the current context.
#include "runtime/platform/gl/gl_backends.h"
#include "runtime/platform/platform.h"

namespace tessary::gl {

namespace {

// Routes drawing, state and texture operations to one of two renderers, chosen by a single
// variable that all caches share. UseCurrentContext sets it after a context switch, and it names
// the fixed-function renderer until then. Most functions only forward their arguments; strips and
// clears first check whether the frame is being discarded, so that rule holds for both renderers.
Renderer g_active_renderer = Renderer::kGl1;

}  // namespace

// A web build has only the shader renderer; elsewhere the context decides.
#ifdef __EMSCRIPTEN__
#define TESSARY_GL_CALL(op, ...) return es2::op(__VA_ARGS__)
#else
// Expands to a return statement, so nothing placed after it in a function would run. Both branches
// must have the same result type, and void is allowed; operations without arguments pass an empty
// list.
#define TESSARY_GL_CALL(op, ...) \
    return g_active_renderer == Renderer::kGles2 ? es2::op(__VA_ARGS__) : gl1::op(__VA_ARGS__)
#endif

void UseCurrentContext() {
#ifdef __EMSCRIPTEN__
    // The macro ignores this variable in a web build, but ActiveRenderer still reports it.
    g_active_renderer = Renderer::kGles2;
#else
    g_active_renderer = es2::CurrentContextIsEs() ? Renderer::kGles2 : Renderer::kGl1;
#endif
    // Runs even when gl1 was chosen, so object names from an earlier ES context cannot be reused
    // after a detour through a desktop one.
    es2::ResetContextObjects();
}

Renderer ActiveRenderer() { return g_active_renderer; }

void Flush(StateCache& c) { TESSARY_GL_CALL(Flush, c); }
void ForgetState(StateCache& c) { TESSARY_GL_CALL(ForgetState, c); }
void ForgetTexture(StateCache& c) { TESSARY_GL_CALL(ForgetTexture, c); }
void SetCap(StateCache& c, Cap cap, bool on) { TESSARY_GL_CALL(SetCap, c, cap, on); }
void SetBlendMode(StateCache& c, BlendMode mode) { TESSARY_GL_CALL(SetBlendMode, c, mode); }
void SetAlphaFunc(StateCache& c, float ref) { TESSARY_GL_CALL(SetAlphaFunc, c, ref); }
void SetColour(StateCache& c, float r, float g, float b, float a) {
    TESSARY_GL_CALL(SetColour, c, r, g, b, a);
}
void BindTexture(StateCache& c, std::uint32_t texture) { TESSARY_GL_CALL(BindTexture, c, texture); }
void SetTextureWrap(StateCache& c, Wrap wrap) { TESSARY_GL_CALL(SetTextureWrap, c, wrap); }
void SetTextureFilter(StateCache& c, Filter filter) {
    TESSARY_GL_CALL(SetTextureFilter, c, filter);
}
void DisableSecondUnit(StateCache& c) { TESSARY_GL_CALL(DisableSecondUnit, c); }
void SetFixedDefaults(StateCache& c) { TESSARY_GL_CALL(SetFixedDefaults, c); }
BatchVertex* NextQuad(StateCache& c) { TESSARY_GL_CALL(NextQuad, c); }
void DrawTexturedStrip(StateCache& c, const float* vertices, int count, float r, float g, float b,
                       float a) {
    // Returns before a renderer is reached, so quads already collected stay in the batch until the
    // next flush.
    if (c.discard_draws) return;
    TESSARY_GL_CALL(DrawTexturedStrip, c, vertices, count, r, g, b, a);
}
void SetViewport(StateCache& c, int x, int y, int w, int h, double units_w, double units_h,
                 double scale) {
    TESSARY_GL_CALL(SetViewport, c, x, y, w, h, units_w, units_h, scale);
}
void SetClearColour(StateCache& c, float r, float g, float b, float a) {
    TESSARY_GL_CALL(SetClearColour, c, r, g, b, a);
}
void Clear(StateCache& c, bool colour, bool depth) {
    if (c.discard_draws) {
        // With the flag set, the flush empties the batch without drawing, so quads collected
        // before the clear do not linger.
        Flush(c);
        return;
    }
    TESSARY_GL_CALL(Clear, c, colour, depth);
}
void ReadBackBuffer(StateCache& c, int w, int h, PixelLayout layout, unsigned char* out) {
    TESSARY_GL_CALL(ReadBackBuffer, c, w, h, layout, out);
}
// Call it before the uploads that ErrorRaised is to judge: gl1 drains old errors here, so a later
// error belongs to the work since.
void BeginUpload(StateCache& c) { TESSARY_GL_CALL(BeginUpload, c); }
// Reading an error also clears it in GL, so keep the answer instead of asking twice.
bool ErrorRaised() { TESSARY_GL_CALL(ErrorRaised); }
std::uint32_t CreateTexture(StateCache& c, Filter mag, Filter min) {
    TESSARY_GL_CALL(CreateTexture, c, mag, min);
}
void UploadLevel(int level, int w, int h, const unsigned char* rgba) {
    TESSARY_GL_CALL(UploadLevel, level, w, h, rgba);
}
void DeleteTexture(StateCache& c, std::uint32_t texture) {
    TESSARY_GL_CALL(DeleteTexture, c, texture);
}
// In gl1 a 4 x 4 texture has 16 texels but yields 64 bytes, the rest zero; take the texel count
// from the texture's size, not from the vector.
void ReadTextureAlpha(StateCache& c, std::uint32_t texture, std::vector<unsigned char>& alpha) {
    TESSARY_GL_CALL(ReadTextureAlpha, c, texture, alpha);
}
int MaxTextureSize() { TESSARY_GL_CALL(MaxTextureSize); }
const char* ExtensionList() { TESSARY_GL_CALL(ExtensionList); }
const char* RendererName() { TESSARY_GL_CALL(RendererName); }

#undef TESSARY_GL_CALL

// Goes to the platform in use rather than a renderer, so it bypasses the macro.
void* ProcAddress(const char* name) { return platform::Current().GLProcAddress(name); }

}  // namespace tessary::gl
