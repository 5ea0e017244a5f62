// SPDX-License-Identifier: Zlib
// Reading the screen back and saving it as a PNG file (see screenshot.h): the
// back buffer, written top row first by the PNG writer.
#include "runtime/graphics/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "runtime/core/errors.h"
#include "runtime/files/paths_internal.h"
#include "runtime/graphics/graphics_state.h"
#include "runtime/platform/fs.h"
#include "runtime/platform/gl/gl_ops.h"
#include "runtime/platform/image_codec.h"

namespace tessary {
void ReadScreenPixels(int width, int height, bool alpha, unsigned char* out) {
    gl::ReadBackBuffer(g_graphics->draw.gl, width, height,
                       alpha ? gl::PixelLayout::kRgba : gl::PixelLayout::kRgb, out);
}

int WriteScreenshot(const RtString& path, int width, int height) {
    const std::size_t bytes =
        static_cast<std::size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 3;
    std::unique_ptr<unsigned char[]> pixels(bytes ? new (std::nothrow) unsigned char[bytes]
                                                  : nullptr);
    if (!pixels) {
        RaiseError(kErrNoFile);
        return 0;
    }
    ReadScreenPixels(width, height, false, pixels.get());

    // The picture goes to a new file beside the target that replaces it only once
    // complete, so a failure leaves what was there; a link is written through to
    // its target only where the kernel would follow it for this user, and
    // anything but a regular file (a device) is never written.
    const std::string given = PlatformPath(path.c_str());
    const std::string absolute = platform::AbsolutePath(given);
    const std::string target = absolute.empty() ? absolute : platform::ReplaceTarget(absolute);
    int error = target.empty() ? (errno != 0 ? errno : ENOENT) : 0;
    if (error == 0 && platform::TypeOfPath(target) != platform::PathType::kNone &&
        !platform::IsRegularFile(target))
        error = EINVAL;
    std::string temp;
    const platform::FileHandle handle =
        error == 0 ? platform::CreateTempBeside(target, temp) : platform::kNoFile;
    if (error == 0 && handle == platform::kNoFile) error = errno;
    std::FILE* file = handle == platform::kNoFile ? nullptr : fdopen(handle, "wb");
    if (handle != platform::kNoFile && file == nullptr) error = errno;
    if (!file) {
        platform::Close(handle);
        if (!temp.empty()) platform::Unlink(temp);
        LogFileFailure("save", absolute.empty() ? given : absolute, error);
        RaiseError(kErrNoFile);
        return 0;
    }
    errno = 0;
    bool written = platform::EncodePngRgb(file, pixels.get(), width, height);
    written = std::fflush(file) == 0 && platform::Fsync(handle) && written;
    written = std::fclose(file) == 0 && written;
    if (written && !platform::Rename(temp, target)) written = false;
    if (!written) {
        LogFileFailure("save", absolute, errno != 0 ? errno : EIO);
        platform::Unlink(temp);
        RaiseError(kErrNoFile);
        return 0;
    }
    return 1;
}

}  // namespace tessary
