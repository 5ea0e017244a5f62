// SPDX-License-Identifier: Zlib
// Viewport and projection, clearing, read-backs, textures and the context's
// strings for the shader renderer (see gl_ops.h).
#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/platform/gl/es2_program.h"
#include "runtime/platform/gl/gl_texture_cache.h"

namespace tessary::gl::es2 {

// The orthographic projection (left 0, right units_w, top 0, bottom units_h,
// near -1, far 1) times a uniform scale, in floats as the fixed-function
// pipeline computes it, so that vertices land on the same pixels.
void SetViewport(StateCache& c, int x, int y, int w, int h, double units_w, double units_h,
                 double scale) {
    es2::Flush(c);
    glViewport(x, y, w, h);
    const auto right = static_cast<float>(units_w);
    const auto bottom = static_cast<float>(units_h);
    const auto s = static_cast<float>(scale);
    float* m = Current().transform;
    std::fill(m, m + 16, 0.0f);
    m[0] = 2.0f / right * s;
    m[5] = 2.0f / (0.0f - bottom) * s;
    m[10] = -2.0f / 2.0f * s;
    m[12] = -right / right;
    m[13] = -bottom / (0.0f - bottom);
    m[15] = 1.0f;
    Current().transform_sent = false;
}

void SetClearColour(StateCache& c, float r, float g, float b, float a) {
    es2::Flush(c);
    glClearColor(r, g, b, a);
}

void Clear(StateCache& c, bool colour, bool depth) {
    es2::Flush(c);
    const GLbitfield mask = (colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0);
    if (mask != 0) glClear(mask);
}

// ES reads the drawing surface (the back buffer) and only RGBA for certain.
void ReadBackBuffer(StateCache& c, int w, int h, PixelLayout layout, unsigned char* out) {
    es2::Flush(c);
    if (w <= 0 || h <= 0) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (layout == PixelLayout::kRgba) {
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
        return;
    }
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i) {
        out[i * 3] = rgba[i * 4];
        out[i * 3 + 1] = rgba[i * 4 + 1];
        out[i * 3 + 2] = rgba[i * 4 + 2];
    }
}

void BeginUpload(StateCache& c) {
    es2::Flush(c);
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

bool ErrorRaised() { return glGetError() != GL_NO_ERROR; }

std::uint32_t CreateTexture(StateCache& c, Filter mag, Filter min) {
    es2::ForgetTexture(c);
    const GLuint name = NewTexture(mag, min);
    Current().upload_texture = name;
    return name;
}

void UploadLevel(int level, int w, int h, const unsigned char* rgba) {
    // ES takes the unsized format; RGBA with bytes is eight bits a channel.
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (level == 0) Current().texture_sizes[Current().upload_texture] = {w, h};
}

void DeleteTexture(StateCache& c, std::uint32_t texture) {
    es2::ForgetTexture(c);
    const GLuint name = texture;
    glDeleteTextures(1, &name);
    Current().texture_sizes.erase(name);
}

// ES cannot read a texture back directly: it is attached to a framebuffer of
// its own and read from there.
void ReadTextureAlpha(StateCache& c, std::uint32_t texture, std::vector<unsigned char>& alpha) {
    es2::ForgetTexture(c);
    alpha.clear();
    Objects& o = Current();
    const auto size = o.texture_sizes.find(texture);
    if (size == o.texture_sizes.end()) return;
    const int width = size->second.first;
    const int height = size->second.second;
    if (width <= 0 || height <= 0) return;
    if (o.read_framebuffer == 0) glGenFramebuffers(1, &o.read_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, o.read_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<unsigned char> rgba;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        rgba.resize(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (rgba.empty()) return;
    const std::size_t texels = static_cast<std::size_t>(width) * height;
    alpha.assign(std::max<std::size_t>(texels, 64), 0);
    for (std::size_t i = 0; i < texels; ++i) alpha[i] = rgba[i * 4 + 3];
}

int MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return static_cast<int>(size);
}

const char* ExtensionList() {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list != nullptr ? list : "";
}

const char* RendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
}

}  // namespace tessary::gl::es2
