// SPDX-License-Identifier: Zlib
// File access for the image readers, and the fixed order in which a load
// tries them: BMP, then PNG, then JPEG.
#include "runtime/graphics/image_source.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/log.h"
#include "runtime/files/memory_files.h"
#include "runtime/graphics/bmp_reader.h"
#include "runtime/graphics/jpeg_reader.h"
#include "runtime/graphics/png_reader.h"

namespace tessary {

namespace {

// Why no chosen reader took the bytes, from the format's signature: a game
// author sees at once a file of the wrong kind from a damaged or unusual one.
std::string DecodeFailure(const unsigned char* data, std::size_t size, unsigned readers) {
    const auto starts = [&](const char* magic, std::size_t n) {
        return size >= n && std::memcmp(data, magic, n) == 0;
    };
    const auto kind = [&](const char* name, unsigned reader) {
        return (readers & reader) ? std::string("damaged or unsupported ") + name + " image"
                                  : std::string(name) + " images are not read here";
    };
    if (size == 0) return "empty file";
    if (starts("BM", 2)) return kind("BMP", kReadBmp);
    if (starts("\x89PNG", 4)) return kind("PNG", kReadPng);
    if (starts("\xFF\xD8\xFF", 3)) return kind("JPEG", kReadJpeg);
    // "BMP, PNG or JPEG": the readers the load tried.
    std::vector<std::string> names;
    if (readers & kReadBmp) names.emplace_back("BMP");
    if (readers & kReadPng) names.emplace_back("PNG");
    if (readers & kReadJpeg) names.emplace_back("JPEG");
    std::string known;
    for (std::size_t i = 0; i < names.size(); ++i) {
        known += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return "not a " + known + " image";
}

}  // namespace

// ReadWholeFile resolves the name itself; resolving here as well would release
// the archive entry it had just unpacked before the read.
bool ReadImageSource(const RtString& path, std::vector<unsigned char>& bytes) {
    if (path.Empty()) return false;
    if (ReadWholeFile(path, bytes)) return true;
    WriteLogF("graphics: cannot load %s: no such file, or it cannot be read\n", path.c_str());
    return false;
}

bool DecodeFileWith(ImageDecodeFn decode, ImageBuffer& image, const RtString& path, int key) {
    std::vector<unsigned char> bytes;
    if (!ReadImageSource(path, bytes)) return false;
    return decode(image, bytes.data(), bytes.size(), path.c_str(), key);
}

bool DecodeImageBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                      const char* path, int key, unsigned readers) {
    if ((readers & kReadBmp) && DecodeBmpBytes(image, data, size, path, key)) return true;
    if ((readers & kReadPng) && DecodePngBytes(image, data, size, path, key)) return true;
    if ((readers & kReadJpeg) && DecodeJpegBytes(image, data, size, path, key)) return true;
    WriteLogF("graphics: cannot load %s: %s\n", path, DecodeFailure(data, size, readers).c_str());
    return false;
}

bool DecodeImageFile(ImageBuffer& image, const RtString& path, int key, unsigned readers) {
    std::vector<unsigned char> bytes;
    if (!ReadImageSource(path, bytes)) return false;
    return DecodeImageBytes(image, bytes.data(), bytes.size(), path.c_str(), key, readers);
}

}  // namespace tessary
