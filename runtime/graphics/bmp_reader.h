// SPDX-License-Identifier: Zlib
// Our own BMP reader: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed rows,
// core (12-byte) and Windows (40-, 108-, 124-byte) info headers, bottom-up and
// top-down files. Every size and index in the file is checked against the data.
#pragma once

#include <cstddef>

#include "runtime/graphics/image.h"

namespace tessary {

// Decodes BMP bytes; pixels equal to `key` (unless -1) become 0, 0, 0, 0.
// Alpha is 255 otherwise, and opaque_source becomes false.
bool DecodeBmpBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                    const char* path, int key);
// The same for a disk or memory file.
bool DecodeBmp(ImageBuffer& image, const RtString& path, int key);

}  // namespace tessary
