// SPDX-License-Identifier: Zlib
// The two renderers behind gl_ops.h, for this folder's sources only: gl1 on the
// fixed-function GL 1.x pipeline (desktop contexts), es2 on one shader pair
// (OpenGL ES 2.0 and WebGL contexts). gl_dispatch.cpp sends each operation to
// the renderer of the current context. The web build has only es2.
#pragma once

#include "runtime/platform/gl/gl_ops.h"

namespace tessary::gl {

namespace gl1 {
#include "runtime/platform/gl/gl_backend_ops.inc"
}  // namespace gl1

namespace es2 {
#include "runtime/platform/gl/gl_backend_ops.inc"
// Drops the objects of the previous context (program, buffers, texture sizes):
// a new context holds none of them.
void ResetContextObjects();
// True when the current context is an OpenGL ES one.
bool CurrentContextIsEs();
}  // namespace es2

}  // namespace tessary::gl
