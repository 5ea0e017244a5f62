// Saving the frame on screen as a PNG file.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Writes the last presented frame (the whole window, front buffer) to `path`
// as an 8-bit RGB PNG. Returns 1 on success; on failure records error 3,
// removes any partly written file and returns 0.
int SaveScreenshot(const RtString& path);

}  // namespace tessary
