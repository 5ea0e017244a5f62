// SPDX-License-Identifier: Zlib
// JPEG reader over the platform's decoder (libjpeg on the desktop, the browser's
// on the web; runtime/platform/image_codec.h), decoding from memory: grey, RGB
// and four-channel files. No transparent colour is applied.
#pragma once

#include <cstddef>

#include "runtime/graphics/image.h"

namespace tessary {

// Decodes JPEG bytes (`key` is ignored; it keeps the reader shape). Data that
// is not a readable JPEG fails the decode;
// it never ends the program.
bool DecodeJpegBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                     const char* path, int key);
// The same for a disk or memory file.
bool DecodeJpeg(ImageBuffer& image, const RtString& path);

}  // namespace tessary
