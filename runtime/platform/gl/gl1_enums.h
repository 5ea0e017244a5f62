// SPDX-License-Identifier: Zlib
// The GL values behind gl_ops.h's enumerations, for this folder's sources only.
#pragma once

#include <GL/gl.h>

#include "runtime/platform/gl/gl_backends.h"

namespace tessary::gl::gl1 {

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

}  // namespace tessary::gl::gl1
