// SPDX-License-Identifier: Zlib
// Translation between SDL scancodes and the set-1 scan codes the runtime's key states
// are indexed by (make code, plus 0x80 for the keys sent with the 0xE0 prefix).
#pragma once

namespace tessary::platform {

// The scan code of an SDL scancode; 0 for keys that have none.
int ScanCodeFromSdl(int sdl_scancode);

// The scan code of the key SDL names `name` ("Escape", "Left", "S", "Keypad Enter"...);
// 0 when no key has that name or the key has no scan code.
int ScanCodeFromKeyName(const char* name);

}  // namespace tessary::platform
