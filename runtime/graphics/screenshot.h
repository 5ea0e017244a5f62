// SPDX-License-Identifier: Zlib
// Reading the frame drawn so far back from the screen, and saving it as a PNG
// file.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Reads the bottom-left width x height pixels of the back buffer (the frame
// drawn so far) into out: rows bottom-up, 3 bytes per pixel, or 4 with alpha.
void ReadScreenPixels(int width, int height, bool alpha, unsigned char* out);

// Writes the bottom-left width x height pixels of the back buffer to `path` as
// an 8-bit RGB PNG. The back buffer is read because a window's front buffer
// cannot be read back reliably on every driver. The file is written beside
// the target and renamed over it when complete, keeping the owner and mode of
// a file it replaces; a symbolic link is written through only where the kernel
// would follow it for this user (never one planted by someone else in a
// sticky, world-writable folder). A failure is logged with its reason. Returns 1 on success; on
// failure (also for a target that is not a regular file, such as a device) records error 3, leaves
// whatever was at the path untouched and returns 0.
int WriteScreenshot(const RtString& path, int width, int height);

// Writes width x height RGB pixels (rows bottom-up, as ReadScreenPixels gives
// them) to `path` as WriteScreenshot does, with its results.
int WritePixelsPng(const RtString& path, const unsigned char* pixels, int width, int height);

}  // namespace tessary
