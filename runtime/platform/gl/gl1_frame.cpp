// SPDX-License-Identifier: Zlib
// Viewport and projection, clearing, the back-buffer read-back and the
// context's strings and functions (see gl_ops.h).
#include <GL/gl.h>

#include "runtime/platform/gl/gl_backends.h"

namespace tessary::gl::gl1 {

// Handles the GL 1.x work around a frame: projection, clearing and read-back, plus two context
// strings. Everything that takes the cache drains the quad batch first, so pending quads land
// under the old viewport and before a clear or a read. Setting the viewport rebuilds both matrices
// from identity and leaves the modelview matrix current.
void SetViewport(StateCache& c, int x, int y, int w, int h, double units_w, double units_h,
                 double scale) {
    gl1::Flush(c);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(x, y, w, h);
    glOrtho(0.0, units_w, units_h, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (scale != 1.0) {
        const auto s = static_cast<GLfloat>(scale);
        glScalef(s, s, s);
    }
}

void SetClearColour(StateCache& c, float r, float g, float b, float a) {
    gl1::Flush(c);
    glClearColor(r, g, b, a);
}

void Clear(StateCache& c, bool colour, bool depth) {
    gl1::Flush(c);
    // With both flags false the mask is 0 and the call only drains the batch.
    const GLbitfield mask = (colour ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0);
    if (mask != 0) glClear(mask);
}

void ReadBackBuffer(StateCache& c, int w, int h, PixelLayout layout, unsigned char* out) {
    gl1::Flush(c);
    GLint read_buffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &read_buffer);
    glReadBuffer(GL_BACK);
    // Under the default alignment of 4, a 3-pixel RGB row of 9 bytes would be padded to 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, layout == PixelLayout::kRgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, out);
    glReadBuffer(static_cast<GLenum>(read_buffer));
}

const char* ExtensionList() {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list != nullptr ? list : "";
}

const char* RendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
}

}  // namespace tessary::gl::gl1
