// SPDX-License-Identifier: Zlib
// The runtime's side of the file channels.
#pragma once

#include "runtime/files/channels.h"

namespace tessary {

// Closes every channel; run by shutdown so pending saves are committed.
void CloseAllChannels();

}  // namespace tessary
