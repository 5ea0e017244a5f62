// Reading sound and music files that ResolveFile has already resolved: a
// disk file, or a memory file copied out of its block.
#pragma once

#include <vector>

#include "runtime/values/rt_string.h"

namespace tessary {

// The whole file. A memory file is copied, so the bytes outlive the block
// (an archive entry's block goes at the next lookup). False when it cannot be read.
bool ReadAudioFile(const RtString& resolved, std::vector<unsigned char>& out);

}  // namespace tessary
