// SPDX-License-Identifier: Zlib
// Small image files made at run time for the reader tests: BMP assembled byte
// by byte, PNG and JPEG written through libpng and libjpeg.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tessary::testing {

using Bytes = std::vector<unsigned char>;

struct BmpRecipe {
    int width = 0;
    int height = 0;
    int bpp = 24;
    int header_size = 40;  // 12, 40, 108 or 124
    bool top_down = false;
    // Colours as red + green * 256 + blue * 65536.
    std::vector<int> palette;
    // The stored value of pixel (x, y), y = 0 the top row: a palette index,
    // a 5-5-5 word or a colour, depending on bpp.
    std::function<std::uint32_t(int x, int y)> value;
};
Bytes MakeBmp(const BmpRecipe& recipe);

// Row bytes as libpng expects them for the colour type and depth.
struct PngRecipe {
    int width = 0;
    int height = 0;
    int colour_type = 0;  // PNG_COLOR_TYPE_*
    int bit_depth = 8;
    std::vector<Bytes> rows;
    std::vector<int> palette;         // colours, for palette images
    std::vector<unsigned char> trns;  // palette alphas, or one grey / RGB key
};
Bytes MakePng(const PngRecipe& recipe);

// components 1 (grey), 3 (RGB) or 4 (CMYK as stored); pixels packed per row.
Bytes MakeJpeg(int width, int height, int components, const Bytes& pixels);

// Every pixel of the image as red, green, blue, alpha.
Bytes SolidRgba(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                unsigned char a);

}  // namespace tessary::testing
