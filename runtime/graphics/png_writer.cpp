// SPDX-License-Identifier: Zlib
// The PNG writer over libpng (see png_writer.h).
#include "runtime/graphics/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <memory>
#include <new>

namespace tessary {
namespace {

// Encodes a picture through libpng, whose errors jump back into the writer and become a false
// result. The file stays open for the caller either way.
void PngError(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

// GL rows run bottom to top; row_pointers turns them the right way up.
bool WritePng(std::FILE* file, const unsigned char* pixels, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[height]);
    // Both allocations come before setjmp, so a later libpng error lands here with everything
    // ready to release; rows frees itself on return.
    if (!info || !rows || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    for (int y = 0; y < height; ++y) {
        // Rows are packed at width * 3 bytes. With height 3, rows[0] points at source row 2, so no
        // pixels are copied.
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

}  // namespace tessary
