// SPDX-License-Identifier: Zlib
// libFuzzer target: arbitrary bytes through the JPEG reader (libjpeg with
// our returning error manager), then the transparent-colour fill.
#include <cstddef>
#include <cstdint>

#include "runtime/graphics/jpeg_reader.h"
#include "runtime/graphics/texture_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small images keep each run fast; the size checks themselves are the same.
    static const bool limited = (tessary::SetImageSizeLimit(1024), true);
    (void)limited;
    tessary::ImageBuffer image;
    if (tessary::DecodeJpegBytes(image, data, size, "fuzz.jpg", tessary::kNoKeyColour)) {
        tessary::FillTransparentColours(image);
    }
    return 0;
}
