// SPDX-License-Identifier: Zlib
// PNG reader over the platform's decoder (libpng on the desktop, the browser's
// on the web; runtime/platform/image_codec.h): palette, grey of 1 to 16 bits,
// RGB and RGBA, with tRNS transparency; 16-bit samples are stripped to 8. Grey
// with alpha is not accepted.
#pragma once

#include <cstddef>

#include "runtime/graphics/image.h"

namespace tessary {

// Decodes PNG bytes. Without an alpha channel in the result, pixels equal to
// `key` (unless -1) become 0, 0, 0, 0 and opaque_source becomes false.
// Damaged data fails the decode; it never ends the program.
bool DecodePngBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                    const char* path, int key);
// The same for a disk or memory file.
bool DecodePng(ImageBuffer& image, const RtString& path, int key);

}  // namespace tessary
