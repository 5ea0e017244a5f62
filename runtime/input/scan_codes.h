// SPDX-License-Identifier: Zlib
// Names for the set-1 scan codes that KeyDown, KeyPressed, the key overlay and
// ScanCodeToChar take: every key the keyboard layer produces. Extended keys (cursor
// block, navigation keys, right-hand modifiers, keypad Enter and divide) have bit 7 set.
// A scan code names a key's place on a US layout, not the character it types.
#pragma once

namespace tessary {

// The scan code of the key each name names (kScanA: the A key's place).
// @{
inline constexpr int kScanEscape = 0x01;
// The digit row runs 1 to 9 and then 0, so a digit's code is kScan1 + digit - 1 for 1 to 9 (7
// gives 0x02 + 6 = 0x08), while 0 needs its own case: the same sum would give 0x01, which is
// kScanEscape.
inline constexpr int kScan1 = 0x02;
inline constexpr int kScan2 = 0x03;
inline constexpr int kScan3 = 0x04;
inline constexpr int kScan4 = 0x05;
inline constexpr int kScan5 = 0x06;
inline constexpr int kScan6 = 0x07;
inline constexpr int kScan7 = 0x08;
inline constexpr int kScan8 = 0x09;
inline constexpr int kScan9 = 0x0A;
inline constexpr int kScan0 = 0x0B;
inline constexpr int kScanMinus = 0x0C;
inline constexpr int kScanEquals = 0x0D;
inline constexpr int kScanBackspace = 0x0E;
inline constexpr int kScanTab = 0x0F;
// Letters are numbered along the keyboard rows, Q to P from 0x10, A to L from 0x1E and Z to M from
// 0x2C, so arithmetic on the alphabet doesn't work: kScanA + 1 is kScanS, not kScanB.
inline constexpr int kScanQ = 0x10;
inline constexpr int kScanW = 0x11;
inline constexpr int kScanE = 0x12;
inline constexpr int kScanR = 0x13;
inline constexpr int kScanT = 0x14;
inline constexpr int kScanY = 0x15;
inline constexpr int kScanU = 0x16;
inline constexpr int kScanI = 0x17;
inline constexpr int kScanO = 0x18;
inline constexpr int kScanP = 0x19;
inline constexpr int kScanLeftBracket = 0x1A;
inline constexpr int kScanRightBracket = 0x1B;
inline constexpr int kScanEnter = 0x1C;
inline constexpr int kScanLeftCtrl = 0x1D;
inline constexpr int kScanA = 0x1E;
inline constexpr int kScanS = 0x1F;
inline constexpr int kScanD = 0x20;
inline constexpr int kScanF = 0x21;
inline constexpr int kScanG = 0x22;
inline constexpr int kScanH = 0x23;
inline constexpr int kScanJ = 0x24;
inline constexpr int kScanK = 0x25;
inline constexpr int kScanL = 0x26;
inline constexpr int kScanSemicolon = 0x27;
inline constexpr int kScanApostrophe = 0x28;
inline constexpr int kScanGrave = 0x29;
inline constexpr int kScanLeftShift = 0x2A;
inline constexpr int kScanBackslash = 0x2B;
inline constexpr int kScanZ = 0x2C;
inline constexpr int kScanX = 0x2D;
inline constexpr int kScanC = 0x2E;
inline constexpr int kScanV = 0x2F;
inline constexpr int kScanB = 0x30;
inline constexpr int kScanN = 0x31;
inline constexpr int kScanM = 0x32;
inline constexpr int kScanComma = 0x33;
inline constexpr int kScanPeriod = 0x34;
inline constexpr int kScanSlash = 0x35;
// Unlike the right-hand Ctrl, Alt and Super keys, this one has no bit 7, so it cannot be had by
// adding 0x80 to kScanLeftShift.
inline constexpr int kScanRightShift = 0x36;
inline constexpr int kScanKeypadMultiply = 0x37;
inline constexpr int kScanLeftAlt = 0x38;
inline constexpr int kScanSpace = 0x39;
inline constexpr int kScanCapsLock = 0x3A;
// F1 to F10 are consecutive, but a loop over the function keys must not run on from there: kScanF1
// + 10 is 0x45, which is kScanNumLock. F11 and F12 sit at 0x57, and F13 to F15 start after another
// gap at 0x64.
inline constexpr int kScanF1 = 0x3B;
inline constexpr int kScanF2 = 0x3C;
inline constexpr int kScanF3 = 0x3D;
inline constexpr int kScanF4 = 0x3E;
inline constexpr int kScanF5 = 0x3F;
inline constexpr int kScanF6 = 0x40;
inline constexpr int kScanF7 = 0x41;
inline constexpr int kScanF8 = 0x42;
inline constexpr int kScanF9 = 0x43;
inline constexpr int kScanF10 = 0x44;
inline constexpr int kScanNumLock = 0x45;
inline constexpr int kScanScrollLock = 0x46;
// The keypad is numbered by position from the top row down, with minus after 9 and plus after 6,
// so a digit cannot be computed from its code and needs a lookup.
inline constexpr int kScanKeypad7 = 0x47;
inline constexpr int kScanKeypad8 = 0x48;
inline constexpr int kScanKeypad9 = 0x49;
inline constexpr int kScanKeypadMinus = 0x4A;
inline constexpr int kScanKeypad4 = 0x4B;
inline constexpr int kScanKeypad5 = 0x4C;
inline constexpr int kScanKeypad6 = 0x4D;
inline constexpr int kScanKeypadPlus = 0x4E;
inline constexpr int kScanKeypad1 = 0x4F;
inline constexpr int kScanKeypad2 = 0x50;
inline constexpr int kScanKeypad3 = 0x51;
inline constexpr int kScanKeypad0 = 0x52;
inline constexpr int kScanKeypadPeriod = 0x53;
// The extra key left of Z on ISO keyboards.
inline constexpr int kScanIsoBackslash = 0x56;
inline constexpr int kScanF11 = 0x57;
inline constexpr int kScanF12 = 0x58;
inline constexpr int kScanF13 = 0x64;
inline constexpr int kScanF14 = 0x65;
inline constexpr int kScanF15 = 0x66;
// Japanese and Brazilian keys.
inline constexpr int kScanKana = 0x70;
inline constexpr int kScanRo = 0x73;
inline constexpr int kScanConvert = 0x79;
inline constexpr int kScanNoConvert = 0x7B;
inline constexpr int kScanYen = 0x7D;
// From here on the codes have bit 7 set and don't fit a signed 8-bit type, where 0x8D would become
// -115; a table indexed by scan code needs 256 entries to hold them all. This one is kScanEquals
// (0x0D) plus 0x80.
inline constexpr int kScanKeypadEquals = 0x8D;
// For the media keys the low seven bits belong to an unrelated key: 0x90 without bit 7 is 0x10,
// kScanQ. Dropping the bit would therefore turn a track change into a typed letter.
inline constexpr int kScanPreviousTrack = 0x90;
inline constexpr int kScanNextTrack = 0x99;
inline constexpr int kScanKeypadEnter = 0x9C;
inline constexpr int kScanRightCtrl = 0x9D;
inline constexpr int kScanMute = 0xA0;
inline constexpr int kScanCalculator = 0xA1;
inline constexpr int kScanPlayPause = 0xA2;
inline constexpr int kScanMediaStop = 0xA4;
inline constexpr int kScanVolumeDown = 0xAE;
inline constexpr int kScanVolumeUp = 0xB0;
inline constexpr int kScanWebHome = 0xB2;
inline constexpr int kScanKeypadComma = 0xB3;
inline constexpr int kScanKeypadDivide = 0xB5;
// The low seven bits are those of kScanKeypadMultiply (0x37), just as kScanPause below shares
// those of kScanNumLock (0x45); only bit 7 tells the keys of each pair apart.
inline constexpr int kScanPrintScreen = 0xB7;
inline constexpr int kScanRightAlt = 0xB8;
inline constexpr int kScanPause = 0xC5;
// The navigation block mirrors the keypad with bit 7 added: Home is keypad 7 (0x47 + 0x80 = 0xC7)
// and Delete is the keypad period. The gaps at 0xCA, 0xCC and 0xCE fall where the keypad has
// minus, 5 and plus.
inline constexpr int kScanHome = 0xC7;
inline constexpr int kScanUp = 0xC8;
inline constexpr int kScanPageUp = 0xC9;
inline constexpr int kScanLeft = 0xCB;
inline constexpr int kScanRight = 0xCD;
inline constexpr int kScanEnd = 0xCF;
inline constexpr int kScanDown = 0xD0;
inline constexpr int kScanPageDown = 0xD1;
inline constexpr int kScanInsert = 0xD2;
inline constexpr int kScanDelete = 0xD3;
inline constexpr int kScanLeftSuper = 0xDB;
inline constexpr int kScanRightSuper = 0xDC;
// The context-menu key.
inline constexpr int kScanMenu = 0xDD;
inline constexpr int kScanPower = 0xDE;
inline constexpr int kScanSleep = 0xDF;
// The browser keys are consecutive from here to kScanWebBack, but kScanWebHome lies apart at 0xB2,
// so a range test over this run misses it.
inline constexpr int kScanWebSearch = 0xE5;
inline constexpr int kScanWebFavorites = 0xE6;
inline constexpr int kScanWebRefresh = 0xE7;
inline constexpr int kScanWebStop = 0xE8;
inline constexpr int kScanWebForward = 0xE9;
inline constexpr int kScanWebBack = 0xEA;
inline constexpr int kScanMyComputer = 0xEB;
inline constexpr int kScanMail = 0xEC;
inline constexpr int kScanMediaSelect = 0xED;
// @}

}  // namespace tessary
