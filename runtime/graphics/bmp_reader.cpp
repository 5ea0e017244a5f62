// SPDX-License-Identifier: Zlib
// BMP decoding into an ImageBuffer. The layout is read field by field
// (little-endian); nothing from the file is trusted before it is checked
// against the number of bytes actually present.
#include "runtime/graphics/bmp_reader.h"

#include <cstdint>

#include "runtime/graphics/image_source.h"

namespace tessary {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

std::uint32_t U16(const unsigned char* p) { return p[0] | (p[1] << 8); }

std::uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0;  // absolute value; top_down keeps the sign
    bool top_down = false;
    int bpp = 0;
    std::size_t header_end = 0;  // first byte after the info header
    std::size_t pixel_offset = 0;
    std::size_t palette_entry_size = 4;
};

bool ReadLayout(const unsigned char* data, std::size_t size, BmpLayout& out) {
    if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return false;
    out.pixel_offset = U32(data + 10);
    const std::uint32_t hs = U32(data + 14);
    const unsigned char* info = data + kFileHeaderSize;
    std::int64_t raw_height = 0;
    if (hs == 12) {
        if (size < kFileHeaderSize + 12) return false;
        out.width = U16(info + 4);
        raw_height = U16(info + 6);
        out.bpp = static_cast<int>(U16(info + 10));
        out.palette_entry_size = 3;
    } else if (hs == 40 || hs == 108 || hs == 124) {
        // The longer headers start with the 40-byte layout; their colour-space
        // fields are not used.
        if (size < kFileHeaderSize + hs) return false;
        out.width = static_cast<std::int32_t>(U32(info + 4));
        raw_height = static_cast<std::int32_t>(U32(info + 8));
        out.bpp = static_cast<int>(U16(info + 14));
    } else {
        return false;
    }
    out.top_down = raw_height < 0;
    out.height = raw_height < 0 ? -raw_height : raw_height;
    out.header_end = kFileHeaderSize + hs;
    switch (out.bpp) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return false;
    }
    const std::int64_t limit = ImageSizeLimit();
    if (out.width < 1 || out.height < 1 || out.width > limit || out.height > limit) return false;
    // Pixel rows start at the stored offset; it must lie between the header
    // and the end of the file, with every row (padding included) present.
    if (out.pixel_offset < out.header_end || out.pixel_offset > size) return false;
    const std::int64_t row_size = (out.width * out.bpp + 31) / 32 * 4;
    return row_size * out.height <= static_cast<std::int64_t>(size - out.pixel_offset);
}

struct Palette {
    unsigned char rgb[256][3] = {};
    int count = 0;
};

// The palette is whatever lies between the info header and the pixel data,
// at most 2^bpp entries.
void ReadPalette(const unsigned char* data, const BmpLayout& layout, Palette& palette) {
    if (layout.bpp > 8) return;
    const std::size_t available =
        (layout.pixel_offset - layout.header_end) / layout.palette_entry_size;
    const std::size_t wanted = std::size_t{1} << layout.bpp;
    palette.count = static_cast<int>(available < wanted ? available : wanted);
    const unsigned char* p = data + layout.header_end;
    for (int i = 0; i < palette.count; ++i, p += layout.palette_entry_size) {
        palette.rgb[i][0] = p[2];
        palette.rgb[i][1] = p[1];
        palette.rgb[i][2] = p[0];
    }
}

int IndexAt(const unsigned char* row, int x, int bpp) {
    switch (bpp) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4);
        default:
            return row[x];
    }
}

// Converts one stored row; false when an index points past the palette.
bool ConvertRow(const unsigned char* src, unsigned char* dst, int width, int bpp,
                const Palette& palette, int key) {
    for (int x = 0; x < width; ++x, dst += 4) {
        unsigned r, g, b;
        if (bpp <= 8) {
            const int index = IndexAt(src, x, bpp);
            if (index >= palette.count) return false;
            r = palette.rgb[index][0];
            g = palette.rgb[index][1];
            b = palette.rgb[index][2];
        } else if (bpp == 16) {
            const std::uint32_t word = U16(src + x * 2);
            r = ((word >> 10) & 31) * 255 / 31;
            g = ((word >> 5) & 31) * 255 / 31;
            b = (word & 31) * 255 / 31;
        } else {
            const unsigned char* p = src + x * (bpp / 8);
            b = p[0];
            g = p[1];
            r = p[2];
        }
        if (key != kNoKeyColour && static_cast<int>(r + g * 256 + b * 65536) == key) {
            dst[0] = dst[1] = dst[2] = dst[3] = 0;
        } else {
            dst[0] = static_cast<unsigned char>(r);
            dst[1] = static_cast<unsigned char>(g);
            dst[2] = static_cast<unsigned char>(b);
            dst[3] = 255;
        }
    }
    return true;
}

}  // namespace

bool DecodeBmpBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                    const char* path, int key) {
    BmpLayout layout;
    if (!ReadLayout(data, size, layout)) return false;
    Palette palette;
    ReadPalette(data, layout, palette);
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    if (!image.Allocate(width, height)) return false;
    const std::size_t row_size =
        static_cast<std::size_t>((layout.width * layout.bpp + 31) / 32 * 4);
    for (int r = 0; r < height; ++r) {
        // Bottom-up files store the top row last.
        const int stored = layout.top_down ? r : height - 1 - r;
        const unsigned char* src = data + layout.pixel_offset + stored * row_size;
        if (!ConvertRow(src, image.Row(r), width, layout.bpp, palette, key)) {
            image.width = image.height = 0;
            return false;
        }
    }
    image.opaque_source = false;
    return true;
}

bool DecodeBmp(ImageBuffer& image, const RtString& path, int key) {
    return DecodeFileWith(DecodeBmpBytes, image, path, key);
}

}  // namespace tessary
