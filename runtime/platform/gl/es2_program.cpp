// SPDX-License-Identifier: Zlib
// The shader pair of the ES 2.0 / WebGL renderer and the objects it draws with.
// The fragment shader does what the fixed-function pipeline does for 2D
// drawing: the texture modulated by the vertex colour, then the alpha test
// ("greater than the reference"), so both renderers give the same pixels.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/platform/gl/es2_program.h"

namespace tessary::gl::es2 {

namespace {

// Compiles and links the program on the first draw, then brings the GL context in line with the
// state cache before each later one. Everything it knows about the context sits in this one
// object, which the other es2 sources reach through Current(). Flush and DrawTexturedStrip call
// PrepareDraw first and upload their vertices afterwards, relying on the buffers it leaves bound.
// Uniforms are sent only when they differ from the value recorded as sent.
Objects g_objects;

// Batched quads supply only x and y, for which GL fills in z = 0; the strip supplies all three.
// The strip also leaves the colour array disabled, so a_colour is then one constant for the whole
// draw.
constexpr const char* kVertexShader = R"(
attribute vec3 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_colour;
uniform mat4 u_transform;
varying vec2 v_texcoord;
varying vec4 v_colour;
void main() {
    v_texcoord = a_texcoord;
    v_colour = a_colour;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// The comparison is strict: with a reference of 0.5, an alpha of exactly 0.5 is discarded. The
// test sees the alpha after the texture has been multiplied in.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform bool u_textured;
uniform bool u_alpha_test;
uniform float u_alpha_ref;
varying vec2 v_texcoord;
varying vec4 v_colour;
void main() {
    vec4 colour = v_colour;
    if (u_textured) colour *= texture2D(u_texture, v_texcoord);
    if (u_alpha_test && !(colour.a > u_alpha_ref)) discard;
    gl_FragColor = colour;
}
)";

void ReportFailure(const char* what, const std::string& log) {
    std::fprintf(stderr, "GL: %s failed: %s\n", what, log.c_str());
}

// Returns 0 on failure, which is never a valid shader name, so the caller can test for it.
GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // Keeps at least one byte, so the log has a buffer even when the driver reports a length of 0.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    ReportFailure(kind == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader", log);
    glDeleteShader(shader);
    return 0;
}

// Index pattern (0, 1, 2) (0, 2, 3) of every quad a full batch can hold.
void UploadQuadIndices(GLuint buffer) {
    std::vector<GLushort> indices(static_cast<std::size_t>(kBatchQuads) * 6);
    for (int q = 0; q < kBatchQuads; ++q) {
        // Each quad owns four consecutive vertices: q = 2 gives base 8 and indices 8, 9, 10, 8,
        // 10, 11. Indices are 16-bit, so kBatchQuads must not exceed 16384 (last vertex 65535).
        const auto base = static_cast<GLushort>(q * 4);
        const GLushort pattern[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) indices[q * 6 + i] = static_cast<GLushort>(base + pattern[i]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
}

// Stores the program in the objects only after a successful link, so a failure leaves o.program at
// 0.
bool BuildProgram(Objects& o) {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) glDeleteShader(vertex);
        if (fragment != 0) glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(program, kPositionAttrib, "a_position");
    glBindAttribLocation(program, kTexCoordAttrib, "a_texcoord");
    glBindAttribLocation(program, kColourAttrib, "a_colour");
    glLinkProgram(program);
    // The program keeps attached shaders alive; these calls only mark them to go when it does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        ReportFailure("shader program link", log);
        glDeleteProgram(program);
        return false;
    }
    o.program = program;
    o.u_transform = glGetUniformLocation(program, "u_transform");
    o.u_textured = glGetUniformLocation(program, "u_textured");
    o.u_alpha_test = glGetUniformLocation(program, "u_alpha_test");
    o.u_alpha_ref = glGetUniformLocation(program, "u_alpha_ref");
    // glUniform1i acts on the program in use, so this has to come before the sampler is pointed at
    // texture unit 0.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glGenBuffers(1, &o.vertex_buffer);
    glGenBuffers(1, &o.index_buffer);
    UploadQuadIndices(o.index_buffer);
    return true;
}

}  // namespace

Objects& Current() { return g_objects; }

// Forgets the names without deleting any GL object. The transform returns to identity and a failed
// build may be tried again; SetViewport has to run again to restore the projection.
void ResetContextObjects() { g_objects = Objects{}; }

// ES contexts prefix the version string with these nine characters, whereas desktop GL starts with
// the number. A null string counts as not ES.
bool CurrentContextIsEs() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::strncmp(version, "OpenGL ES", 9) == 0;
}

bool PrepareDraw(const StateCache& c) {
    Objects& o = g_objects;
    if (o.program == 0) {
        // A failed build is remembered, so it is neither retried nor reported again on each draw.
        if (o.program_failed) return false;
        if (!BuildProgram(o)) {
            o.program_failed = true;
            return false;
        }
    }
    // Code outside the runtime may have used programs and buffers of its own.
    glUseProgram(o.program);
    // The callers' glBufferData and attribute pointers refer to this binding.
    glBindBuffer(GL_ARRAY_BUFFER, o.vertex_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, o.index_buffer);
    // Uniform values belong to the program and survive a switch to another one, so unlike the
    // bindings they need no resending.
    if (!o.transform_sent) {
        glUniformMatrix4fv(o.u_transform, 1, GL_FALSE, o.transform);
        o.transform_sent = true;
    }
    // Only 1 counts as on; any other cached value draws untextured.
    const int textured = c.caps[kCapTexture2D] == 1 ? 1 : 0;
    if (textured != o.textured_sent) {
        glUniform1i(o.u_textured, textured);
        o.textured_sent = textured;
    }
    const int alpha_test = c.caps[kCapAlphaTest] == 1 ? 1 : 0;
    if (alpha_test != o.alpha_test_sent) {
        glUniform1i(o.u_alpha_test, alpha_test);
        o.alpha_test_sent = alpha_test;
    }
    // The fixed-function pipeline clamps the reference the same way.
    const float ref = std::clamp(c.alpha_func_ref, 0.0f, 1.0f);
    // The reference is sent only while the test is on; a change made while it is off goes out with
    // the first draw that needs it. The initial -1 lies outside the clamped range, so the first
    // comparison always sends.
    if (alpha_test == 1 && ref != o.alpha_ref_sent) {
        glUniform1f(o.u_alpha_ref, ref);
        o.alpha_ref_sent = ref;
    }
    return true;
}

}  // namespace tessary::gl::es2
