// SPDX-License-Identifier: Zlib
// The PNG and JPEG readers of web builds (see png_reader.h, jpeg_reader.h): the
// browser decodes, and the PNG header decides what the desktop reader decides
// from it (accepted colour types, whether the source has alpha), so a PNG loads
// with the same pixels, key colour and slot rules as on the desktop.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/graphics/image_source.h"
#include "runtime/graphics/jpeg_reader.h"
#include "runtime/graphics/png_reader.h"
#include "runtime/platform/browser_images.h"

namespace tessary {
namespace {

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;
    int colour_type = 0;
    bool transparency = false;  // a tRNS chunk before the image data
};

std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

bool ReadPngHeader(const unsigned char* data, std::size_t size, PngHeader& header) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (BigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    header.width = BigEndian32(data + 16);
    header.height = BigEndian32(data + 20);
    header.depth = data[24];
    header.colour_type = data[25];
    // Walk the chunks up to the image data; lengths are checked against the bytes.
    for (std::size_t at = 33; at + 8 <= size;) {
        const std::uint32_t length = BigEndian32(data + at);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) break;
        if (std::memcmp(data + at + 4, "tRNS", 4) == 0) header.transparency = true;
        if (length > size - at - 8) return false;
        at += std::size_t{length} + 12;
    }
    return true;
}

// The channels the desktop reader ends up with after its expansions: palette to
// RGB, tRNS to an alpha channel; grey with alpha (2 channels) is refused.
int ChannelsOf(const PngHeader& h) {
    switch (h.colour_type) {
        case 0:
            return h.transparency ? 2 : 1;
        case 2:
        case 3:
            return h.transparency ? 4 : 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

// Browser pixels into the image, widened from 1 or 3 channels as the desktop does.
bool FillImage(ImageBuffer& image, const std::vector<unsigned char>& rgba, int w, int h,
               int channels, int key) {
    if (!image.Allocate(w, h)) return false;
    for (int y = 0; y < h; ++y) {
        unsigned char* row = image.Row(y);
        const unsigned char* source = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        if (channels == 4) {
            std::memcpy(row, source, static_cast<std::size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) row[x * channels + c] = source[x * 4 + c];
        }
        WidenRowToRgba(row, w, channels, key);
    }
    image.opaque_source = channels == 4;
    return true;
}

}  // namespace

bool DecodePngBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                    const char* path, int key) {
    PngHeader header;
    if (data == nullptr || !ReadPngHeader(data, size, header)) return false;
    const int channels = ChannelsOf(header);
    if (channels != 1 && channels != 3 && channels != 4) {
        std::printf("File %s has unsupported color type.\n", path);
        std::printf("Types GRAY, RGB and RGB_ALPHA are supported.\n");
        return false;
    }
    if (header.width == 0 || header.height == 0 ||
        header.width > static_cast<std::uint32_t>(ImageSizeLimit()) ||
        header.height > static_cast<std::uint32_t>(ImageSizeLimit()))
        return false;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!platform::DecodeImageInBrowser(data, size, "image/png", &w, &h, rgba)) return false;
    if (static_cast<std::uint32_t>(w) != header.width ||
        static_cast<std::uint32_t>(h) != header.height)
        return false;
    return FillImage(image, rgba, w, h, channels, key);
}

bool DecodePng(ImageBuffer& image, const RtString& path, int key) {
    return DecodeFileWith(DecodePngBytes, image, path, key);
}

bool DecodeJpegBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                     const char* path, int key) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (data == nullptr || size < 3 || data[0] != 0xFF || data[1] != 0xD8) return false;
    if (!platform::DecodeImageInBrowser(data, size, "image/jpeg", &w, &h, rgba)) return false;
    if (w > ImageSizeLimit() || h > ImageSizeLimit()) return false;
    // JPEG has no alpha: every pixel is treated as the desktop treats 3 channels.
    return FillImage(image, rgba, w, h, 3, kNoKeyColour);
}

bool DecodeJpeg(ImageBuffer& image, const RtString& path) {
    return DecodeFileWith(DecodeJpegBytes, image, path, kNoKeyColour);
}

}  // namespace tessary
