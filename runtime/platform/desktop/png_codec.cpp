// SPDX-License-Identifier: Zlib
// PNG decoding and encoding through libpng (see image_codec.h), decoding with a
// read function over the file's bytes in memory. libpng reports errors by
// longjmp, so each stage that can fail runs in a small function holding only
// trivially destructible locals.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "runtime/platform/image_codec.h"

namespace tessary::platform {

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

bool ReadHeader(png_structp png, png_infop info, png_uint_32 side_limit, PngShape* shape) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, side_limit, side_limit);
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

bool DecodeWith(png_structp png, png_infop info, const char* path, PixelTarget& target) {
    PngShape shape;
    if (!ReadHeader(png, info, static_cast<png_uint_32>(target.SideLimit()), &shape) ||
        !AcceptShape(shape, path))
        return false;
    unsigned char* pixels = target.Allocate(static_cast<int>(shape.width),
                                            static_cast<int>(shape.height), shape.channels);
    if (pixels == nullptr) return false;
    // Rows land at their final RGBA stride; the caller widens them.
    std::vector<png_bytep> rows(shape.height);
    for (png_uint_32 y = 0; y < shape.height; ++y)
        rows[y] = pixels + static_cast<std::size_t>(y) * shape.width * 4;
    return ReadRows(png, rows.data());
}

void OnWriteError(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }

}  // namespace

bool DecodePngPixels(const unsigned char* data, std::size_t size, const char* path,
                     PixelTarget& target) {
    if (data == nullptr || size < 4 || std::memcmp(data + 1, "PNG", 3) != 0) return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info) {
        PngSource source{data, size, 0};
        png_set_read_fn(png, &source, ReadFromSource);
        ok = DecodeWith(png, info, path, target);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

// GL rows run bottom to top; row_pointers turns them the right way up.
bool EncodePngRgb(std::FILE* file, const unsigned char* pixels, int width, int height) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnWriteError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[height]);
    if (!info || !rows || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    for (int y = 0; y < height; ++y) {
        rows[y] =
            const_cast<png_bytep>(pixels) + static_cast<std::size_t>(height - 1 - y) * width * 3;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.get());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace tessary::platform
