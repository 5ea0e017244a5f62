// SPDX-License-Identifier: Zlib
// The decoded image record every reader fills and the texture upload consumes,
// the colour fill for transparent pixels, and the one entry point that turns a
// file (disk or memory file) into an image by trying the readers in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/values/rt_string.h"

namespace tessary {

// Colours are red + green * 256 + blue * 65536; this key means no transparent colour.
inline constexpr int kNoKeyColour = -1;

struct ImageBuffer {
    // False when the source had no alpha channel of its own; such images get
    // FillTransparentColours before upload.
    bool opaque_source = true;
    int width = 0;
    int height = 0;
    // 4 bytes per pixel (red, green, blue, alpha), top row first, no padding.
    std::unique_ptr<unsigned char[]> pixels;
    int capacity = 0;

    // Makes room for w x h pixels (reusing the buffer when it is big enough)
    // and sets the size. Fails for sizes outside 1 ... ImageSizeLimit(), when
    // the decode would not fit the memory available (ImageMemoryFits) or when
    // memory runs out; the image is then left empty.
    bool Allocate(int w, int h);
    unsigned char* Row(int y) { return pixels.get() + static_cast<std::size_t>(y) * width * 4; }
    const unsigned char* Row(int y) const {
        return pixels.get() + static_cast<std::size_t>(y) * width * 4;
    }
};

// Largest width or height a reader accepts. Also keeps every padded texture
// side within the slot table's 16-bit fields.
inline constexpr int kMaxImageSide = 16384;
// Lowers (or restores) the side limit; fuzz targets use it to keep each run
// small. Values outside 1 ... kMaxImageSide are clamped.
void SetImageSizeLimit(int max_side);
int ImageSizeLimit();

// The most memory one image may cost from its decode to its texture: 1 GiB.
// An 8192 x 8192 image (768 MiB with its copies) fits; a header claiming
// 16000 x 16000 does not, whatever the machine has free.
inline constexpr std::uint64_t kImageDecodeBudget = std::uint64_t{1} << 30;
// Memory a decode may count on within that budget: by default what the system
// reports available (RAM not in use plus free swap). Tests and fuzz targets may
// set a figure of their own; 0 restores the system's.
void SetImageMemoryLimit(std::uint64_t bytes);
// True when a w x h image fits the budget and that memory before its decode
// starts: its pixels, the padded texture copy its upload makes, the GL
// driver's own copy of that texture, and `working` bytes the decoder needs
// besides (a progressive JPEG's coefficients).
bool ImageMemoryFits(std::int64_t w, std::int64_t h, std::uint64_t working = 0);

// Gives every fully transparent pixel the average colour of its non-transparent
// neighbours that lie strictly inside the image (black when there are none).
void FillTransparentColours(ImageBuffer& image);

// Widens a row of `channels` (1 = grey, 3 = RGB) bytes per pixel, stored at
// the row's start, to RGBA in place; alpha 255, or 0, 0, 0, 0 for RGB pixels
// equal to `key` (unless -1).
void WidenRowToRgba(unsigned char* row, int width, int channels, int key);

// The shape every reader has: decode `size` bytes into `image`. `path` names
// the source in messages; `key` is the transparent colour (-1 = none) for
// readers that apply one.
using ImageDecodeFn = bool (*)(ImageBuffer& image, const unsigned char* data, std::size_t size,
                               const char* path, int key);

// Which readers a load may try; they are always tried in this order.
enum ImageReaders : unsigned {
    kReadBmp = 1u,
    kReadPng = 2u,
    kReadJpeg = 4u,
    kReadAllImages = kReadBmp | kReadPng | kReadJpeg,
};

// Tries the chosen readers on the bytes, first success wins; when none does, one
// log line names the file and why ("not a BMP, PNG or JPEG image").
bool DecodeImageBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                      const char* path, int key, unsigned readers = kReadAllImages);
// Resolves the path, reads the whole file (disk or "mem://" memory file) and
// decodes it. False when the file is missing or no chosen reader accepts it.
bool DecodeImageFile(ImageBuffer& image, const RtString& path, int key,
                     unsigned readers = kReadAllImages);

}  // namespace tessary
