// SPDX-License-Identifier: Zlib
// The runtime's side of the bitmap fonts: strips for long texts, and the
// default font start-up loads.
#pragma once

#include <cstdint>

#include "runtime/graphics/font.h"

namespace tessary {

// Glyphs drawn per strip: a long text is drawn in strips of this many, with
// the same pixels as one strip, so its vertex memory stays bounded.
inline constexpr std::uint32_t kTextChunkGlyphs = 4096;

// Start-up: loads the first of the default names ("Media/smalfont.png",
// "Media/smalfont.bmp", "smalfont.png", "smalfont.bmp") that exists, on disk
// or in the program's archive, into font 0 (which already holds the built-in
// font) and makes font 0 current at scale 1.0.
void LoadDefaultFont();

}  // namespace tessary
