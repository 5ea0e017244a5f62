// SPDX-License-Identifier: Zlib
// Bitmap fonts: loading, selection, text drawing and measuring (see font.h).
#include "runtime/graphics/font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "runtime/core/errors.h"
#include "runtime/files/archive.h"
#include "runtime/graphics/builtin_font.h"
#include "runtime/graphics/font_glyphs.h"
#include "runtime/graphics/font_internal.h"
#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/graphics/texture_store_internal.h"

namespace tessary {
namespace {

constexpr int kMinTextVertices = 512;
constexpr int kTextVertexStep = 128;

FontTables& Fonts() { return g_graphics->fonts; }

bool ValidFont(int font) { return font >= 0 && font < kFontCount; }

// Room for `needed` vertices; the old contents need not survive.
bool ReserveTextVertices(TextVertexArray& array, int needed) {
    if (needed < array.capacity) return true;
    const int capacity = needed > kMinTextVertices
                             ? kTextVertexStep * (needed / kTextVertexStep + 1)
                             : kMinTextVertices;
    TextVertex* data = new (std::nothrow) TextVertex[capacity];
    if (!data) return false;
    array.data.reset(data);
    array.capacity = capacity;
    array.count = 0;
    return true;
}

// A position as a vertex coordinate: beyond the float range it stays at the
// largest float of its sign (converting it as it is would be undefined); NaN
// passes, and the GL draws nothing for it.
float ToCoordinate(double v) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::isnan(v) ? v : std::clamp(v, -kLargest, kLargest));
}

// The search's existence test. ResolveFile cannot serve: once a lookup has
// disabled the loading reader (no archive on the program), it passes every
// name on unchecked. A reader of its own over the same carrier answers each
// name afresh.
bool ExistsOnDiskOrInArchive(const char* name) {
    ArchiveReader probe;
    if (const ArchiveReader* loading = LoadingReader()) probe.archive_path = loading->archive_path;
    RtString found;
    const bool exists = ArchiveLookup(probe, name, found, true);
    ArchiveLookup(probe, nullptr, found, true);  // releases what the probe unpacked
    return exists;
}

}  // namespace

void LoadFontFile(const RtString& path, int font) {
    FontTables& fonts = Fonts();
    ClearError();
    if (path.Empty()) {
        // Nothing to pick a slot from, so a bad number changes nothing.
        if (!ValidFont(font)) {
            RaiseError(kErrOutOfMemory);
            return;
        }
        fonts.font_scale[font] = 1.0f;
        ClearSlot(kFirstFontSlot + font);
        return;
    }
    if (ValidFont(font)) {
        fonts.current_font = font;
        fonts.font_scale[font] = 1.0f;
    } else {
        RaiseError(kErrOutOfMemory);
    }
    const int target = fonts.current_font;
    ImageBuffer image;
    if (DecodeImageFile(image, path, g_graphics->textures.font_key, kReadBmp | kReadPng)) {
        BuildGlyphTable(fonts, target, image);
        if (UploadImageToSlot(kFirstFontSlot + target, image, false)) return;
    }
    RaiseError(kErrNoFile);
    ClearSlot(kFirstFontSlot + target);
    InstallBuiltinFont(target);
}

void UseFont(int font, double scale) {
    if (!ValidFont(font)) {
        RaiseError(kErrOutOfMemory);
        return;
    }
    FontTables& fonts = Fonts();
    fonts.current_font = font;
    fonts.font_scale[font] =
        std::isnan(scale) ? 0.0f
                          : static_cast<float>(std::clamp(scale, -kMaxFontScale, kMaxFontScale));
}

void RenderText(const RtString& text, double x, double y, int proportional) {
    const std::uint32_t length = text.Length();
    if (length == 0) return;
    FontTables& fonts = Fonts();
    TextVertexArray& array = fonts.text_vertices;
    const int chunk_glyphs = static_cast<int>(std::min<std::uint32_t>(length, kTextChunkGlyphs));
    if (!ReserveTextVertices(array, 4 * chunk_glyphs)) return;

    const int font = fonts.current_font;
    BindSlot(kFirstFontSlot + font);
    const TextureSlot& slot = g_graphics->textures.slots[kFirstFontSlot + font];
    const int w = slot.image_width;
    const int h = slot.image_height;
    const int rows = w >= h ? 8 : 16;
    const int characters = rows * 16;
    const float row_v = slot.v_max / static_cast<float>(rows);
    const float cell_u = slot.u_max / 16.0f;
    const float s = fonts.font_scale[font];
    const float glyph_h = static_cast<float>(h / rows) * s;
    const float cell_w = static_cast<float>(w / 16) * s;
    const GlyphRecord* glyphs = fonts.glyphs[font];

    float pen = ToCoordinate(std::ceil(x));
    const float top = ToCoordinate(std::ceil(y));
    const float bottom = top + glyph_h;
    TextVertex* v = array.data.get();
    int count = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        const int idx = static_cast<unsigned char>(text[i]) % characters;
        if (idx == 0) break;
        // A long text goes out in strips of at most kTextChunkGlyphs glyphs.
        // The strip's joins between glyphs are zero-width triangles, so ending
        // a strip at a glyph edge changes no pixel.
        if (count == 4 * chunk_glyphs) {
            DrawTextStrip(v, count);
            count = 0;
        }
        // Image rows are stored bottom row first, so row 0 is at the top of v.
        const float vb = row_v * static_cast<float>(rows - 1 - idx / 16);
        float ua, ub, right;
        if (proportional) {
            ua = glyphs[idx].u0;
            ub = glyphs[idx].u1;
            right = pen + s * static_cast<float>(glyphs[idx].advance);
        } else {
            ua = cell_u * static_cast<float>(idx % 16);
            ub = ua + cell_u;
            right = pen + cell_w;
        }
        v[count++] = {pen, bottom, 0.0f, ua, vb};
        v[count++] = {pen, top, 0.0f, ua, vb + row_v};
        v[count++] = {right, bottom, 0.0f, ub, vb};
        v[count++] = {right, top, 0.0f, ub, vb + row_v};
        pen = right;
    }
    array.count = count;
    if (count > 0) DrawTextStrip(v, count);
}

int MeasureText(const RtString& text, int proportional) {
    const FontTables& fonts = Fonts();
    const int font = fonts.current_font;
    double width = 0.0;
    if (proportional) {
        for (std::uint32_t i = 0; i < text.Length(); ++i) {
            width += fonts.glyphs[font][static_cast<unsigned char>(text[i])].advance;
        }
    } else {
        width = static_cast<double>(text.Length()) *
                (g_graphics->textures.slots[kFirstFontSlot + font].image_width / 16);
    }
    constexpr double kLargest = std::numeric_limits<int>::max();
    return static_cast<int>(
        std::clamp(std::trunc(width * fonts.font_scale[font]), -kLargest, kLargest));
}

void LoadDefaultFont() {
    static const char* const kCandidates[] = {"Media/smalfont.png", "Media/smalfont.bmp",
                                              "smalfont.png", "smalfont.bmp"};
    for (const char* name : kCandidates) {
        if (ExistsOnDiskOrInArchive(name)) {
            LoadFontFile(RtString(name), 0);
            break;
        }
    }
    UseFont(0, 1.0);
}

}  // namespace tessary
