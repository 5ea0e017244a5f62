// Names for the set-1 scan codes that KeyDown, the key overlay and ScanCodeToChar take:
// the keys the runtime and its games name. Extended keys (cursor block, right-hand
// modifiers, keypad Enter) have bit 7 set.
#pragma once

namespace tessary {

inline constexpr int kScanEscape = 0x01;
inline constexpr int kScanBackspace = 0x0E;
inline constexpr int kScanEnter = 0x1C;
inline constexpr int kScanLeftCtrl = 0x1D;
inline constexpr int kScanS = 0x1F;
inline constexpr int kScanLeftShift = 0x2A;
inline constexpr int kScanC = 0x2E;
inline constexpr int kScanRightShift = 0x36;
inline constexpr int kScanLeftAlt = 0x38;
inline constexpr int kScanSpace = 0x39;
inline constexpr int kScanCapsLock = 0x3A;
inline constexpr int kScanF4 = 0x3E;
inline constexpr int kScanNumLock = 0x45;
inline constexpr int kScanKeypadEnter = 0x9C;
inline constexpr int kScanRightCtrl = 0x9D;
inline constexpr int kScanRightAlt = 0xB8;
inline constexpr int kScanUp = 0xC8;
inline constexpr int kScanLeft = 0xCB;
inline constexpr int kScanRight = 0xCD;
inline constexpr int kScanDown = 0xD0;
// The context-menu key.
inline constexpr int kScanMenu = 0xDD;

}  // namespace tessary
