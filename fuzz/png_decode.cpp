// SPDX-License-Identifier: Zlib
// libFuzzer target: arbitrary bytes through the PNG reader (libpng with our
// read function and error handlers), then the transparent-colour fill.
#include <cstddef>
#include <cstdint>

#include "runtime/graphics/png_reader.h"
#include "runtime/graphics/texture_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small images keep each run fast; the size checks themselves are the same.
    static const bool limited = (tessary::SetImageSizeLimit(1024), true);
    (void)limited;
    tessary::ImageBuffer image;
    if (tessary::DecodePngBytes(image, data, size, "fuzz.png", tessary::kDefaultSpriteKey)) {
        tessary::FillTransparentColours(image);
    }
    return 0;
}
