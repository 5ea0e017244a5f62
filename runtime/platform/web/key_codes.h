// SPDX-License-Identifier: Zlib
// Translation from a browser key's physical name (KeyboardEvent.code, such as
// "KeyS" or "ArrowUp") to the set-1 scan code the runtime's key states are
// indexed by. Plain data, with no browser in it, so the desktop tests check it.
#pragma once

namespace tessary::platform {

// The scan code of a KeyboardEvent.code value; 0 for keys that have none and for null.
int ScanCodeFromKeyboardCode(const char* code);

}  // namespace tessary::platform
