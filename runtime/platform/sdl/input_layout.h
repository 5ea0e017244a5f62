// SPDX-License-Identifier: Zlib
// Characters of keys under the active keyboard layout and a modifier state, through
// libxkbcommon. Internal to runtime/platform/.
#pragma once

#include "runtime/platform/input_platform.h"

namespace tessary::platform {

// The Latin-1 character (1..255) the layout gives the key with set-1 scan code
// `scan_code` under `modifiers`; 0 when it gives none, or none in that range. The
// layout is the X server's keyboard layout, taken on first use, or the xkbcommon
// defaults (the XKB_DEFAULT_* environment) without an X display.
int LayoutCharacter(int scan_code, const KeyModifiers& modifiers);

}  // namespace tessary::platform
