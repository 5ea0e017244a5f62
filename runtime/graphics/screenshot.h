// Saving the frame on screen as a PNG file.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Writes the frame drawn so far (the whole window's back buffer) to `path` as
// an 8-bit RGB PNG; called just before ShowFrame it saves the frame that is
// presented next. The back buffer is read because a window's front buffer
// cannot be read back reliably on every driver. The file is written beside the
// target and renamed over it when complete; a symbolic link is written
// through. Returns 1 on success; on failure (also for a target that is not a
// regular file, such as a device) records error 3, leaves whatever was at the
// path untouched and returns 0.
int SaveScreenshot(const RtString& path);

}  // namespace tessary
