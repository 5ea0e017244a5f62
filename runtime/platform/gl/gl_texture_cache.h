// SPDX-License-Identifier: Zlib
// What both renderers do alike with textures, for this folder's sources only:
// the GL values of the filters, a new texture's parameters, and the cached
// binding, wrap and filter of the bound texture. GL 1.x and ES 2.0 share these
// entry points. Each renderer passes its own Flush: a change of texture state
// first draws the quads batched under the old one.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#endif

#include <cstdint>

#include "runtime/platform/gl/gl_backends.h"

namespace tessary::gl {

using FlushFn = void (*)(StateCache&);

inline GLint FilterValue(Filter filter) {
    switch (filter) {
        case Filter::kNearest:
            return GL_NEAREST;
        case Filter::kLinear:
            return GL_LINEAR;
        case Filter::kLinearMipmapLinear:
            return GL_LINEAR_MIPMAP_LINEAR;
    }
    return GL_NEAREST;
}

// A new texture name, bound, repeating, with the two filters. The binding
// changes behind the cache, which must have forgotten its texture first.
inline GLuint NewTexture(Filter mag, Filter min) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterValue(mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterValue(min));
    return name;
}

inline void ForgetBoundTexture(StateCache& c, FlushFn flush) {
    flush(c);
    c.bound_known = false;
    c.bound_texture = 0;
    c.texture_wrap = kUnknown;
    c.texture_filter = kUnknown;
}

inline void BindCachedTexture(StateCache& c, std::uint32_t texture, FlushFn flush) {
    if (c.bound_known && c.bound_texture == texture) return;
    flush(c);
    glBindTexture(GL_TEXTURE_2D, texture);
    c.bound_known = true;
    c.bound_texture = texture;
    c.texture_wrap = kUnknown;
    c.texture_filter = kUnknown;
}

inline void SetCachedWrap(StateCache& c, Wrap wrap, FlushFn flush) {
    if (c.texture_wrap == static_cast<std::int8_t>(wrap)) return;
    flush(c);
    const GLint value = wrap == Wrap::kRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, value);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, value);
    c.texture_wrap = static_cast<std::int8_t>(wrap);
}

inline void SetCachedFilter(StateCache& c, Filter filter, FlushFn flush) {
    if (c.texture_filter == static_cast<std::int8_t>(filter)) return;
    flush(c);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterValue(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterValue(filter));
    c.texture_filter = static_cast<std::int8_t>(filter);
}

}  // namespace tessary::gl
