// SPDX-License-Identifier: Zlib
// Texture creation, upload, deletion and the alpha read-back (see gl_ops.h).
#include <GL/gl.h>

#include <algorithm>
#include <cstddef>

#include "runtime/platform/gl/gl_backends.h"
#include "runtime/platform/gl/gl_texture_cache.h"

namespace tessary::gl::gl1 {

void BeginUpload(StateCache& c) {
    gl1::Flush(c);
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

bool ErrorRaised() { return glGetError() != GL_NO_ERROR; }

std::uint32_t CreateTexture(StateCache& c, Filter mag, Filter min) {
    // The binding changes behind the cache, which then knows nothing of it.
    gl1::ForgetTexture(c);
    return NewTexture(mag, min);
}

void UploadLevel(int level, int w, int h, const unsigned char* rgba) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void DeleteTexture(StateCache& c, std::uint32_t texture) {
    gl1::ForgetTexture(c);
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

void ReadTextureAlpha(StateCache& c, std::uint32_t texture, std::vector<unsigned char>& alpha) {
    gl1::ForgetTexture(c);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    alpha.clear();
    if (width <= 0 || height <= 0) return;
    alpha.assign(std::max<std::size_t>(static_cast<std::size_t>(width) * height, 64), 0);
    // Texture rows are multiples of 16 bytes, so the default packing of 4 adds no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
}

int MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return static_cast<int>(size);
}

}  // namespace tessary::gl::gl1
