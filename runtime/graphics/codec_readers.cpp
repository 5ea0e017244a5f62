// SPDX-License-Identifier: Zlib
// The PNG and JPEG readers (see png_reader.h, jpeg_reader.h) over the platform's
// decoders (runtime/platform/image_codec.h): the decoder fills the image's rows
// with the channels the file has, and the rows are widened here to RGBA, the
// transparent colour applied, the same for every build.
#include <cstdio>

#include "runtime/core/log.h"
#include "runtime/graphics/image_source.h"
#include "runtime/graphics/jpeg_reader.h"
#include "runtime/graphics/png_reader.h"
#include "runtime/platform/image_codec.h"

namespace tessary {
namespace {

// The image as a decoder's target, within the image limits.
class ImageTarget final : public platform::PixelTarget {
public:
    ImageTarget(ImageBuffer& image, const char* format) : image_(image), format_(format) {}

    int SideLimit() const override { return ImageSizeLimit(); }
    bool Fits(std::uint64_t width, std::uint64_t height, std::uint64_t working) const override {
        return ImageMemoryFits(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height),
                               working);
    }
    unsigned char* Allocate(int width, int height, int channels) override {
        if (channels != 1 && channels != 3 && channels != 4) {
            WriteLogF("%s: Channels: %d not supported!\n", format_, channels);
            return nullptr;
        }
        if (!image_.Allocate(width, height)) return nullptr;
        channels_ = channels;
        return image_.pixels.get();
    }

    // Widens the decoded rows to RGBA; the image is left empty after a failed decode.
    bool Finish(bool decoded, int key) {
        if (!decoded) {
            if (channels_ != 0) image_.width = image_.height = 0;
            return false;
        }
        if (channels_ != 4) {
            for (int y = 0; y < image_.height; ++y)
                WidenRowToRgba(image_.Row(y), image_.width, channels_, key);
        }
        image_.opaque_source = channels_ == 4;
        return true;
    }

private:
    ImageBuffer& image_;
    const char* format_;
    int channels_ = 0;  // of the decoded rows; 0 before Allocate
};

}  // namespace

bool DecodePngBytes(ImageBuffer& image, const unsigned char* data, std::size_t size,
                    const char* path, int key) {
    ImageTarget target(image, "PNG");
    return target.Finish(platform::DecodePngPixels(data, size, path, target), key);
}

bool DecodePng(ImageBuffer& image, const RtString& path, int key) {
    return DecodeFileWith(DecodePngBytes, image, path, key);
}

bool DecodeJpegBytes(ImageBuffer& image, const unsigned char* data, std::size_t size, const char*,
                     int) {
    ImageTarget target(image, "JPEG");
    return target.Finish(platform::DecodeJpegPixels(data, size, target), kNoKeyColour);
}

bool DecodeJpeg(ImageBuffer& image, const RtString& path) {
    return DecodeFileWith(DecodeJpegBytes, image, path, kNoKeyColour);
}

}  // namespace tessary
