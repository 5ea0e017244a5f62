// SPDX-License-Identifier: Zlib
// PNG decoding through libpng with a read function over an in-memory copy of
// the file. libpng reports errors by longjmp, so each stage that can fail
// runs in a small function holding only trivially destructible locals.
#include "runtime/graphics/png_reader.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/graphics/image_source.h"

namespace tessary {

namespace {

// Largest block libpng may allocate for one chunk; image data is read in
// pieces and is not bounded by it. A length over the cap is only a warning
// for the ancillary chunks libpng reads whole (text, profiles), which would
// then still allocate and clear it: up to 2 GB for a 44-byte file. None of
// them changes the pixels, so they are skipped unread instead; tRNS, which
// does, is kept.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
constexpr png_byte kTransparencyChunk[] = {'t', 'R', 'N', 'S', '\0'};

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

void ReadFromSource(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->pos) png_error(png, "read past the end of the data");
    std::memcpy(out, source->data + source->pos, count);
    source->pos += count;
}

// Returning from an error handler is not allowed; jumping back marks the
// decode as failed.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnPngWarning(png_structp, png_const_charp) {}

struct PngShape {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    int bit_depth = 0;
    int colour_type = 0;
    png_size_t row_bytes = 0;
};

bool ReadHeader(png_structp png, png_infop info, PngShape* shape) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, ImageSizeLimit(), ImageSizeLimit());
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTransparencyChunk, 1);
    // Every image-data chunk's CRC already guards its bytes; zlib's Adler-32 over the
    // inflated stream is a second pass over all of it, about a sixth of the decode.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const int colour_type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    shape->width = png_get_image_width(png, info);
    shape->height = png_get_image_height(png, info);
    shape->channels = png_get_channels(png, info);
    shape->bit_depth = png_get_bit_depth(png, info);
    shape->colour_type = png_get_color_type(png, info);
    shape->row_bytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

bool AcceptShape(const PngShape& shape, const char* path) {
    if (shape.channels != 1 && shape.channels != 3 && shape.channels != 4) return false;
    if (shape.bit_depth != 8) {
        std::printf("File %s has bit depth %d.\n", path, shape.bit_depth);
        std::printf("Only bit depth of 8 is supported.\n");
        return false;
    }
    if (shape.colour_type != PNG_COLOR_TYPE_GRAY && shape.colour_type != PNG_COLOR_TYPE_RGB &&
        shape.colour_type != PNG_COLOR_TYPE_RGB_ALPHA) {
        std::printf("File %s has unsupported color type.\n", path);
        std::printf("Types GRAY, RGB and RGB_ALPHA are supported.\n");
        return false;
    }
    return shape.row_bytes == static_cast<png_size_t>(shape.width) * shape.channels;
}

bool DecodeWith(png_structp png, png_infop info, ImageBuffer& image, const char* path, int key) {
    PngShape shape;
    if (!ReadHeader(png, info, &shape) || !AcceptShape(shape, path)) return false;
    if (!image.Allocate(static_cast<int>(shape.width), static_cast<int>(shape.height)))
        return false;
    // Rows land at their final RGBA stride and are widened afterwards.
    std::vector<png_bytep> rows(shape.height);
    for (png_uint_32 y = 0; y < shape.height; ++y) rows[y] = image.Row(static_cast<int>(y));
    if (!ReadRows(png, rows.data())) {
        image.width = image.height = 0;
        return false;
    }
    if (shape.channels != 4) {
        for (png_uint_32 y = 0; y < shape.height; ++y)
            WidenRowToRgba(rows[y], static_cast<int>(shape.width), shape.channels, key);
    }
    image.opaque_source = shape.channels == 4;
    return true;
}

}  // namespace

bool DecodePngBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                    const char* path, int key) {
    if (size < 4 || std::memcmp(data + 1, "PNG", 3) != 0) return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info) {
        PngSource source{data, size, 0};
        png_set_read_fn(png, &source, ReadFromSource);
        ok = DecodeWith(png, info, image, path, key);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

bool DecodePng(ImageBuffer& image, const RtString& path, int key) {
    return DecodeFileWith(DecodePngBytes, image, path, key);
}

}  // namespace tessary
