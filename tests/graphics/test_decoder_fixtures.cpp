// SPDX-License-Identifier: Zlib
// Writers for the reader tests' image fixtures.
#include "tests/graphics/test_decoder_fixtures.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace tessary::testing {

namespace {

void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// bit_fill counts the bits already used in the row's last byte and must be 0 when a row starts.
// Only the 1 and 4 bit cases read or change it.
void AppendPixel(Bytes& row, int& bit_fill, int bpp, std::uint32_t v) {
    switch (bpp) {
        case 1:
        case 4: {
            if (bit_fill == 0) row.push_back(0);
            // The leftmost pixel takes the highest free bits: at 4 bits, values 3 and 5 shift by
            // 4, then 0, and share the byte 0x35. A value wider than bpp would spill into the
            // pixels before it.
            const int shift = 8 - bit_fill - bpp;
            row.back() = static_cast<unsigned char>(row.back() | (v << shift));
            bit_fill = (bit_fill + bpp) % 8;
            break;
        }
        case 8:
            row.push_back(static_cast<unsigned char>(v));
            break;
        case 16:
            Put16(row, v);
            break;
        default:  // 24 and 32: blue, green, red (and an unused fourth byte)
            row.push_back(static_cast<unsigned char>(v >> 16));
            row.push_back(static_cast<unsigned char>(v >> 8));
            row.push_back(static_cast<unsigned char>(v));
            if (bpp == 32) row.push_back(0x5A);
    }
}

}  // namespace

Bytes MakeBmp(const BmpRecipe& recipe) {
    const int entry = recipe.header_size == 12 ? 3 : 4;
    // Where the rows start: a 40-byte header and 2 palette colours give 14 + 40 + 2 * 4 = 62. The
    // palette loop must write exactly entry bytes per colour to match.
    const std::uint32_t offset =
        14 + recipe.header_size + static_cast<std::uint32_t>(recipe.palette.size()) * entry;
    Bytes out = {'B', 'M'};
    Put32(out, 0);  // total size, patched below
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, recipe.header_size);
    if (recipe.header_size == 12) {
        Put16(out, recipe.width);
        Put16(out, recipe.height);
        Put16(out, 1);
        Put16(out, recipe.bpp);
    } else {
        Put32(out, recipe.width);
        Put32(out, static_cast<std::uint32_t>(recipe.top_down ? -recipe.height : recipe.height));
        Put16(out, 1);
        Put16(out, recipe.bpp);
        Put32(out, 0);  // compression
        // These five fields complete a 40-byte header, 54 bytes into the file, so the resize adds
        // nothing there and 68 filler bytes for a 108-byte one.
        for (int i = 0; i < 5; ++i) Put32(out, 0);
        // The longer headers' masks and colour-space data; 0xA5 shows if read.
        out.resize(14 + recipe.header_size, 0xA5);
    }
    for (int colour : recipe.palette) {
        out.push_back(static_cast<unsigned char>(colour >> 16));
        out.push_back(static_cast<unsigned char>(colour >> 8));
        out.push_back(static_cast<unsigned char>(colour));
        if (entry == 4) out.push_back(0);
    }
    for (int stored = 0; stored < recipe.height; ++stored) {
        const int y = recipe.top_down ? stored : recipe.height - 1 - stored;
        // Each row gets its own vector so that padding counts from the row's start, not the
        // file's: 3 pixels at 24 bits take 9 bytes plus 3 of padding.
        Bytes row;
        int bit_fill = 0;
        for (int x = 0; x < recipe.width; ++x)
            AppendPixel(row, bit_fill, recipe.bpp, recipe.value(x, y));
        while (row.size() % 4 != 0) row.push_back(0);
        out.insert(out.end(), row.begin(), row.end());
    }
    const std::uint32_t total = static_cast<std::uint32_t>(out.size());
    std::memcpy(out.data() + 2, &total, 4);
    return out;
}

// libpng writes the palette and transparency in png_write_info, so both must be set before that
// call and the rows sent after it.
Bytes MakePng(const PngRecipe& recipe) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* sink = static_cast<Bytes*>(png_get_io_ptr(p));
            sink->insert(sink->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bit_depth, recipe.colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (int c : recipe.palette) {
        palette.push_back(png_color{static_cast<png_byte>(c), static_cast<png_byte>(c >> 8),
                                    static_cast<png_byte>(c >> 16)});
    }
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_color_16 key{};
    if (!recipe.trns.empty()) {
        if (recipe.colour_type == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, recipe.trns.data(), static_cast<int>(recipe.trns.size()),
                         nullptr);
        } else {
            // libpng reads gray for grey images and red, green and blue for colour ones, so the
            // first value fills both gray and red.
            key.gray = recipe.trns[0];
            key.red = recipe.trns[0];
            key.green = recipe.trns.size() > 1 ? recipe.trns[1] : 0;
            key.blue = recipe.trns.size() > 2 ? recipe.trns[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    // libpng works out the row length from the header and never sees the vector's size, so every
    // row must be full length.
    for (const Bytes& row : recipe.rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes MakeJpeg(int width, int height, int components, const Bytes& pixels) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one. buffer and size are final only after
    // jpeg_finish_compress, and freeing the memory is left to the caller.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // Picks the file's colour space from in_color_space, which must be set by now. It also resets
    // the quality, so jpeg_set_quality has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Row 2 of an 8-wide RGB image starts at byte 2 * 8 * 3 = 48. jpeg_write_scanlines moves
        // next_scanline on, which ends the loop.
        JSAMPROW row =
            const_cast<unsigned char*>(pixels.data()) + cinfo.next_scanline * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes SolidRgba(int width, int height, unsigned char r, unsigned char g, unsigned char b,
                unsigned char a) {
    Bytes out;
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), {r, g, b, a});
    return out;
}

}  // namespace tessary::testing
