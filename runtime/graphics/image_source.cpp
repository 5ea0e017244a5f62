// File access for the image readers, and the fixed order in which a load
// tries them: BMP, then PNG, then JPEG.
#include "runtime/graphics/image_source.h"

#include "runtime/files/memory_files.h"
#include "runtime/graphics/bmp_reader.h"
#include "runtime/graphics/jpeg_reader.h"
#include "runtime/graphics/png_reader.h"

namespace tessary {

// ReadWholeFile resolves the name itself; resolving here as well would release
// the archive entry it had just unpacked before the read.
bool ReadImageSource(const RtString& path, std::vector<unsigned char>& bytes) {
    return !path.Empty() && ReadWholeFile(path, bytes);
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
    return (readers & kReadJpeg) && DecodeJpegBytes(image, data, size, path, key);
}

bool DecodeImageFile(ImageBuffer& image, const RtString& path, int key, unsigned readers) {
    std::vector<unsigned char> bytes;
    if (!ReadImageSource(path, bytes)) return false;
    return DecodeImageBytes(image, bytes.data(), bytes.size(), path.c_str(), key, readers);
}

}  // namespace tessary
