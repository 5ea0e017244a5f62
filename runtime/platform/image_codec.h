// SPDX-License-Identifier: Zlib
// PNG and JPEG decoding and PNG encoding, where the builds differ: libpng and
// libjpeg on the desktop (runtime/platform/desktop/), the browser's decoders on
// the web (runtime/platform/web/). A decoder reads the header, asks the caller's
// target for room and fills it; what the pixels then become (widened to RGBA, the
// transparent colour applied) is the same for both and lies above the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tessary::platform {

// Where a decode puts its pixels, with the caller's limits.
class PixelTarget {
public:
    virtual ~PixelTarget() = default;
    // The largest width or height accepted.
    virtual int SideLimit() const = 0;
    // True when a w x h image, with `working` bytes the decoder needs besides
    // (a progressive JPEG's coefficients), fits the memory a decode may use.
    virtual bool Fits(std::uint64_t width, std::uint64_t height, std::uint64_t working) const = 0;
    // Room for width x height pixels of `channels` bytes (1 grey, 3 RGB, 4 RGBA):
    // rows of width * 4 bytes, top row first, back to back, each pixel's bytes at
    // the start of its row; null refuses the image.
    virtual unsigned char* Allocate(int width, int height, int channels) = 0;
};

// Decodes PNG bytes into the target: palette, grey of 1 to 16 bits, RGB and RGBA,
// tRNS transparency as an alpha channel, 16-bit samples stripped to 8; grey with
// alpha is refused. `path` names the file in the messages about refused colour
// types. False for anything else or damaged data; it never ends the program.
bool DecodePngPixels(const unsigned char* data, std::size_t size, const char* path,
                     PixelTarget& target);

// Decodes JPEG bytes into the target: grey, RGB and four-channel files. False for
// data that is not a readable JPEG, or ends while the picture still needs some.
bool DecodeJpegPixels(const unsigned char* data, std::size_t size, PixelTarget& target);

// Writes width x height RGB pixels, rows bottom-up as GL reads them, to file as an
// 8-bit RGB PNG with the top row first; false when writing failed.
bool EncodePngRgb(std::FILE* file, const unsigned char* pixels, int width, int height);

}  // namespace tessary::platform
