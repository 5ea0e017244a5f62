// Bitmap fonts: 32 font slots whose images are grids of 16 character cells per
// row, a current font with a per-font scale, text drawing (one draw per text)
// and text measuring, with fixed (one cell per character) or proportional
// (measured glyph widths) spacing.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Loads a BMP or PNG font image into font slot 0 ... 31 and makes it current at
// scale 1.0. An empty path empties the slot's image. A font number out of
// range records error 7 and loads into the current font instead; a missing or
// undecodable file records error 3 and installs the built-in font (scale 4.0).
void LoadFontFile(const RtString& path, int font);

// Makes the font current and sets its scale; error 7 and no change for a
// font number outside 0 ... 31.
void UseFont(int font, double scale);

// Draws the text in the current font with its top-left corner at the next
// whole pixel at or after x, y. A character code 0 (after reduction to the
// font's 128 or 256 codes) ends the text.
void RenderText(const RtString& text, double x, double y, int proportional);

// Width in whole pixels of the text in the current font at its scale.
int MeasureText(const RtString& text, int proportional);

// Start-up: loads the first font file found among the default names into
// font 0 (which already holds the built-in font) and makes font 0 current at
// scale 1.0.
void LoadDefaultFont();

}  // namespace tessary
