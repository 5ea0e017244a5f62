// SPDX-License-Identifier: Zlib
// The PNG and JPEG decoders of web builds (see image_codec.h): the browser
// decodes, and the PNG header decides what the desktop's libpng decides from it
// (accepted colour types, whether the source has alpha), so a PNG loads with the
// same pixels, key colour and slot rules as on the desktop.
//
// createImageBitmap decodes without premultiplying or converting colours; the
// bitmap then goes through a WebGL texture of a context of its own and is read
// back, which gives the stored values exactly (a 2D canvas would premultiply and
// round them).
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/platform/image_codec.h"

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

// Decodes PNG or JPEG bytes (mime "image/png" or "image/jpeg") into width x height
// RGBA8 pixels, top row first, exactly as stored: not premultiplied, no colour
// conversion. False when the browser cannot decode them.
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

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;
    int colour_type = 0;
    bool transparency = false;  // a tRNS chunk before the image data
};

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

bool ReadPngHeader(const unsigned char* data, std::size_t size, PngHeader& header) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (BigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    header.width = BigEndian32(data + 16);
    header.height = BigEndian32(data + 20);
    header.depth = data[24];
    header.colour_type = data[25];
    // Walk the chunks up to the image data; lengths are checked against the bytes.
    for (std::size_t at = 33; at + 8 <= size;) {
        const std::uint32_t length = BigEndian32(data + at);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) break;
        if (std::memcmp(data + at + 4, "tRNS", 4) == 0) header.transparency = true;
        if (length > size - at - 8) return false;
        at += std::size_t{length} + 12;
    }
    return true;
}

// The channels the desktop reader ends up with after its expansions: palette to
// RGB, tRNS to an alpha channel; grey with alpha (2 channels) is refused.
int ChannelsOf(const PngHeader& h) {
    switch (h.colour_type) {
        case 0:
            return h.transparency ? 2 : 1;
        case 2:
        case 3:
            return h.transparency ? 4 : 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

// Browser pixels into the target: 1 or 3 of the 4 channels at each row's start,
// as the desktop's decoder leaves them.
bool FillTarget(PixelTarget& target, const std::vector<unsigned char>& rgba, int w, int h,
                int channels) {
    unsigned char* pixels = target.Allocate(w, h, channels);
    if (pixels == nullptr) return false;
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    if (channels == 4) {
        std::memcpy(pixels, rgba.data(), stride * h);
        return true;
    }
    for (int y = 0; y < h; ++y) {
        unsigned char* row = pixels + y * stride;
        const unsigned char* source = rgba.data() + y * stride;
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) row[x * channels + c] = source[x * 4 + c];
        }
    }
    return true;
}

}  // namespace

bool DecodePngPixels(const unsigned char* data, std::size_t size, const char* path,
                     PixelTarget& target) {
    PngHeader header;
    if (data == nullptr || !ReadPngHeader(data, size, header)) return false;
    const int channels = ChannelsOf(header);
    if (channels != 1 && channels != 3 && channels != 4) {
        std::printf("File %s has unsupported color type.\n", path);
        std::printf("Types GRAY, RGB and RGB_ALPHA are supported.\n");
        return false;
    }
    const auto limit = static_cast<std::uint32_t>(target.SideLimit());
    if (header.width == 0 || header.height == 0 || header.width > limit || header.height > limit)
        return false;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!DecodeImageInBrowser(data, size, "image/png", &w, &h, rgba)) return false;
    if (static_cast<std::uint32_t>(w) != header.width ||
        static_cast<std::uint32_t>(h) != header.height)
        return false;
    return FillTarget(target, rgba, w, h, channels);
}

bool DecodeJpegPixels(const unsigned char* data, std::size_t size, PixelTarget& target) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (data == nullptr || size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
    if (!DecodeImageInBrowser(data, size, "image/jpeg", &w, &h, rgba)) return false;
    if (w > target.SideLimit() || h > target.SideLimit()) return false;
    // JPEG has no alpha: every pixel is treated as the desktop treats 3 channels.
    return FillTarget(target, rgba, w, h, 3);
}

}  // namespace tessary::platform
