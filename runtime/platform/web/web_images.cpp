// SPDX-License-Identifier: Zlib
// The browser's image decoders (see browser_images.h). createImageBitmap decodes
// without premultiplying or converting colours; the bitmap then goes through a
// WebGL texture of a context of its own and is read back, which gives the stored
// values exactly (a 2D canvas would premultiply and round them).
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "runtime/platform/browser_images.h"

namespace tessary::platform {
namespace {

// clang-format off

// Returns a malloc'ed RGBA block (width and height written to the pointers), or 0.
EM_ASYNC_JS(unsigned char*, DecodeWithBrowser,
            (const unsigned char* data, int size, const char* mime, int* width, int* height), {
    try {
        var blob = new Blob([HEAPU8.slice(data, data + size)], {type: UTF8ToString(mime)});
        var bitmap = await createImageBitmap(blob, {
            premultiplyAlpha: 'none', colorSpaceConversion: 'none', imageOrientation: 'none'});
        var w = bitmap.width;
        var h = bitmap.height;
        if (!Module.tessaryDecodeGl) {
            var canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1)
                                                                : document.createElement('canvas');
            Module.tessaryDecodeGl = canvas.getContext('webgl', {premultipliedAlpha: false});
        }
        var gl = Module.tessaryDecodeGl;
        var texture = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, texture);
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
        gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
        bitmap.close();
        var framebuffer = gl.createFramebuffer();
        gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
        gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
        var pixels = null;
        if (gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE) {
            pixels = new Uint8Array(w * h * 4);
            gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        }
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.deleteFramebuffer(framebuffer);
        gl.deleteTexture(texture);
        if (!pixels) return 0;
        var out = _malloc(pixels.length);
        if (!out) return 0;
        HEAPU8.set(pixels, out);
        HEAP32[width >> 2] = w;
        HEAP32[height >> 2] = h;
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on
}  // namespace

bool DecodeImageInBrowser(const unsigned char* data, std::size_t size, const char* mime, int* width,
                          int* height, std::vector<unsigned char>& rgba) {
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return false;
    int w = 0, h = 0;
    unsigned char* pixels = DecodeWithBrowser(data, static_cast<int>(size), mime, &w, &h);
    if (pixels == nullptr) return false;
    rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    std::free(pixels);
    *width = w;
    *height = h;
    return true;
}

}  // namespace tessary::platform
