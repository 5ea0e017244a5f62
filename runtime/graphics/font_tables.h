// SPDX-License-Identifier: Zlib
// The bitmap-font state held in the graphics state (its member `fonts`): the
// glyph metrics of the 32 font slots, their scales, the current font and the
// vertex array every text draw reuses. Font images live in texture slots
// 65504 + font.
#pragma once

#include <cstdint>
#include <memory>

namespace tessary {

inline constexpr int kFontCount = 32;
inline constexpr int kGlyphCount = 256;

struct GlyphRecord {
    std::uint8_t left = 0;     // first inked column inside the cell
    std::uint8_t advance = 0;  // pen advance in proportional mode, in image pixels
    float u0 = 0.0f;           // texture u of the glyph's left edge
    float u1 = 0.0f;           // texture u of the glyph's right edge
};

struct TextVertex {
    float x, y, z, u, v;
};

// Grows only, never shrinks: every RenderText overwrites it from the start.
struct TextVertexArray {
    std::unique_ptr<TextVertex[]> data;
    int count = 0;
    int capacity = 0;
};

struct FontTables {
    GlyphRecord glyphs[kFontCount][kGlyphCount] = {};
    float font_scale[kFontCount] = {};
    int current_font = 0;
    TextVertexArray text_vertices;
};

}  // namespace tessary
