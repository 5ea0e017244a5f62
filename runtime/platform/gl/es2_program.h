// SPDX-License-Identifier: Zlib
// The shader renderer's objects in the current context, for the es2_*.cpp
// sources only: the program and its uniforms, the vertex and index buffers, and
// the sizes of the textures it created.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#else
// Desktop GL 2.0 has every ES 2.0 entry point used here; Mesa's libGL exports them.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <unordered_map>
#include <utility>

#include "runtime/platform/gl/gl_backends.h"

namespace tessary::gl::es2 {

// Attribute locations, bound before linking.
inline constexpr GLuint kPositionAttrib = 0;
inline constexpr GLuint kTexCoordAttrib = 1;
inline constexpr GLuint kColourAttrib = 2;

struct Objects {
    GLuint program = 0;
    bool program_failed = false;
    GLint u_transform = -1;
    GLint u_textured = -1;
    GLint u_alpha_test = -1;
    GLint u_alpha_ref = -1;
    GLuint vertex_buffer = 0;
    GLuint index_buffer = 0;
    GLuint read_framebuffer = 0;

    // The transform the next draw uses: the orthographic projection times the
    // model scale, column-major, as the fixed-function pipeline would build it.
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool transform_sent = false;
    // Uniform values the program holds; -1 = not sent yet.
    int textured_sent = -1;
    int alpha_test_sent = -1;
    float alpha_ref_sent = -1.0f;

    // The texture CreateTexture bound last, which UploadLevel fills.
    GLuint upload_texture = 0;
    // Level-0 sizes of the textures made here; ES has no size query.
    std::unordered_map<GLuint, std::pair<int, int>> texture_sizes;
};

Objects& Current();

// Builds the program and buffers on first use, makes them current and sends the
// uniforms the cache's state asks for; false when the program cannot be built.
bool PrepareDraw(const StateCache& c);

}  // namespace tessary::gl::es2
