// SPDX-License-Identifier: Zlib
// Writing an 8-bit RGB PNG: libpng on the desktop (png_writer.cpp), stored
// (uncompressed) deflate blocks in web builds (web_png_writer.cpp).
#pragma once

#include <cstdio>

namespace tessary {

// Writes width x height RGB pixels, rows bottom-up as GL reads them, to file as a
// PNG with the top row first; false when writing failed.
bool WritePng(std::FILE* file, const unsigned char* pixels, int width, int height);

}  // namespace tessary
