// SPDX-License-Identifier: Zlib
// Reading an image file's bytes for the readers: one resolve, one whole-file
// read, whether the name is a disk path or a "mem://" memory file.
#pragma once

#include <vector>

#include "runtime/graphics/image.h"
#include "runtime/values/rt_string.h"

namespace tessary {

// Resolves a copy of the path and reads the whole file; false when it is
// missing or unreadable.
bool ReadImageSource(const RtString& path, std::vector<unsigned char>& bytes);

// Reads the file and runs one reader over its bytes.
bool DecodeFileWith(ImageDecodeFn decode, ImageBuffer& image, const RtString& path, int key);

}  // namespace tessary
