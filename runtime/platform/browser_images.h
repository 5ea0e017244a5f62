// SPDX-License-Identifier: Zlib
// Image decoding by the browser, for web builds (runtime/platform/web/): the
// desktop decodes with libpng and libjpeg instead and has no such service.
#pragma once

#include <cstddef>
#include <vector>

namespace tessary::platform {

// Decodes PNG or JPEG bytes (mime "image/png" or "image/jpeg") into width x height
// RGBA8 pixels, top row first, exactly as stored: not premultiplied, no colour
// conversion. False when the browser cannot decode them.
bool DecodeImageInBrowser(const unsigned char* data, std::size_t size, const char* mime, int* width,
                          int* height, std::vector<unsigned char>& rgba);

}  // namespace tessary::platform
