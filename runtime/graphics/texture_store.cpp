// SPDX-License-Identifier: Zlib
// The slot table's operations: loading an image file into a sprite slot,
// uploading decoded images as padded power-of-two textures, clearing and
// finding slots. Textures belong to the device's GL context.
#include "runtime/graphics/texture_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/graphics/draw_checksum.h"
#include "runtime/graphics/graphics_state.h"
#include "runtime/graphics/image_filters.h"
#include "runtime/graphics/image_source.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/graphics/texture_store_internal.h"
#include "runtime/platform/gl/gl_ops.h"

namespace tessary {

namespace {

TextureStore& Store() { return g_graphics->textures; }

gl::StateCache& Cache() { return g_graphics->draw.gl; }

// GL errors raised by an upload (out of memory above all) fail it.
bool UploadFailed(std::uint32_t name) {
    if (!gl::ErrorRaised()) return false;
    gl::DeleteTexture(Cache(), name);
    return true;
}

// The square mipmapped copy for the 3D renderer: the longer side is halved
// until the buffer is square, then each level is a 2 x 2 reduction of the
// previous one, down to 1 x 1. Consumes the buffer.
void UploadMipmapChain(unsigned char* rgba, int w, int h) {
    for (; w > h; w /= 2) HalveWidth(rgba, w, h);
    for (; h > w; h /= 2) HalveHeight(rgba, w, h);
    for (int level = 0;; ++level, w /= 2) {
        gl::UploadLevel(level, w, w, rgba);
        if (w < 2) break;
        HalveWidth(rgba, w, w);
        HalveHeight(rgba, w / 2, w);
    }
}

// Uploads the padded buffer as the exact texture and, when asked, the
// mipmapped copy (which consumes the buffer). GL errors fail the upload and
// leave no texture behind.
bool CreateTextures(unsigned char* buffer, int tw, int th, std::uint32_t* target,
                    std::uint32_t* mip_target, bool nearest) {
    gl::BeginUpload(Cache());
    const gl::Filter filter = nearest ? gl::Filter::kNearest : gl::Filter::kLinear;
    const std::uint32_t name = gl::CreateTexture(Cache(), filter, filter);
    gl::UploadLevel(0, tw, th, buffer);
    if (UploadFailed(name)) return false;
    if (mip_target) {
        const std::uint32_t mip =
            gl::CreateTexture(Cache(), gl::Filter::kLinear, gl::Filter::kLinearMipmapLinear);
        UploadMipmapChain(buffer, tw, th);
        if (UploadFailed(mip)) {
            gl::DeleteTexture(Cache(), name);
            return false;
        }
        *mip_target = mip;
    }
    *target = name;
    return true;
}

}  // namespace

int PaddedTextureSide(int size) {
    int side = 8;
    do {
        side *= 2;
    } while (side < size);
    return side;
}

void ClearSlot(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    TextureStore& store = Store();
    if (!store.alpha_masks.empty()) std::vector<unsigned char>().swap(store.alpha_masks[slot]);
    BindSlot(-1);
    TextureSlot& s = store.slots[slot];
    if (s.texture != 0) gl::DeleteTexture(Cache(), s.texture);
    if (s.mip_texture != 0) gl::DeleteTexture(Cache(), s.mip_texture);
    s.texture = 0;
    s.mip_texture = 0;
    s.u_max = 1.0f;
    s.v_max = 1.0f;
    s.texture_width = -1;
    s.texture_height = -1;
    s.image_width = 0;
    s.image_height = 0;
}

int FindFreeSlot() {
    const TextureStore& store = Store();
    for (int slot = kLastSpriteSlot; slot >= 0; --slot) {
        if (store.slots[slot].image_width == 0) return slot;
    }
    return -1;
}

int SlotWidth(int slot) {
    if (!g_graphics || slot < 0 || slot > kLastSpriteSlot) return 0;
    return std::max<int>(Store().slots[slot].image_width, 0);
}

int SlotHeight(int slot) {
    if (!g_graphics || slot < 0 || slot > kLastSpriteSlot) return 0;
    return std::max<int>(Store().slots[slot].image_height, 0);
}

void SetKeyColour(int colour) {
    Store().sprite_key = colour;
    Store().font_key = colour;
}

bool UploadTexture(const ImageBuffer& image, int x0, int y0, int w, int h, std::uint32_t* target,
                   std::uint32_t* mip_target, bool normal_map, bool nearest) {
    const int max_size = gl::MaxTextureSize();
    if (w == 0) w = image.width - x0;
    if (h == 0) h = image.height - y0;
    if (w < 1 || h < 1) return false;
    w = std::min(w, max_size);
    h = std::min(h, max_size);
    const int tw = PaddedTextureSide(w);
    const int th = PaddedTextureSide(h);
    const std::size_t bytes = static_cast<std::size_t>(tw) * th * 4;
    // Zeroed by the allocator: a large block comes as fresh zero pages, and the
    // padding the rows below never write is never touched here.
    const std::unique_ptr<unsigned char, decltype(&std::free)> buffer(
        static_cast<unsigned char*>(std::calloc(bytes, 1)), &std::free);
    if (!buffer) return false;
    // The region's top row goes to texture row h - 1, so that v = 0 is the
    // image's bottom edge; only source pixels inside the image are copied.
    const int col_begin = std::max(0, -x0);
    const int col_end = std::min(w, image.width - x0);
    for (int j = 0; j < h && col_begin < col_end; ++j) {
        const int sy = y0 + j;
        if (sy < 0 || sy >= image.height) continue;
        std::memcpy(buffer.get() + (static_cast<std::size_t>(h - 1 - j) * tw + col_begin) * 4,
                    image.Row(sy) + (x0 + col_begin) * 4,
                    static_cast<std::size_t>(col_end - col_begin) * 4);
    }
    if (normal_map) ConvertToNormalMap(buffer.get(), tw, th);

    // BindSlot(-1) tells the drawing code that the GL's binding is no longer
    // what it knows.
    const bool ok = CreateTextures(buffer.get(), tw, th, target, mip_target, nearest);
    BindSlot(-1);
    return ok;
}

bool UploadImageToSlot(int slot, const ImageBuffer& image, bool normal_map) {
    if (slot < 0 || slot >= kSlotCount) return false;
    ClearSlot(slot);
    if (image.width <= 0 || image.height <= 0 || !image.pixels) return false;
    TextureSlot& s = Store().slots[slot];
    const int tw = PaddedTextureSide(image.width);
    const int th = PaddedTextureSide(image.height);
    const bool ok =
        slot < kFirstFontSlot
            ? UploadTexture(image, 0, 0, 0, 0, &s.texture, &s.mip_texture, normal_map, false)
            : UploadTexture(image, 0, 0, 0, 0, &s.texture, nullptr, false, true);
    // Sides are at most 16384 (the readers' limit), so they fit the 16-bit fields.
    s.texture_width = static_cast<std::int16_t>(tw);
    s.texture_height = static_cast<std::int16_t>(th);
    s.image_width = static_cast<std::int16_t>(image.width);
    s.image_height = static_cast<std::int16_t>(image.height);
    s.u_max = static_cast<float>(image.width) / static_cast<float>(tw);
    s.v_max = static_cast<float>(image.height) / static_cast<float>(th);
    if (!ok) ClearSlot(slot);
    // The game's images; the fonts' slots are the runtime's own, built where the
    // platform builds them (a browser may do so outside the journaled frames), and
    // their use is journaled with each line of text.
    if (ok && slot < kFirstFontSlot) {
        const std::size_t row = static_cast<std::size_t>(image.width) * 4;
        NoteSlotPixels(slot, image.Row(0), image.height, row, row);
    }
    return ok;
}

void LoadSlotImage(const RtString& path, int slot) {
    ClearError();
    if (slot < 0 || slot > kLastSpriteSlot) {
        RaiseError(kErrOutOfMemory);
        return;
    }
    ClearSlot(slot);
    if (path.Empty()) return;
    std::vector<unsigned char> bytes;
    if (!ReadImageSource(path, bytes)) {
        RaiseError(kErrNoFile);
        return;
    }
    ImageBuffer image;
    if (!DecodeImageBytes(image, bytes.data(), bytes.size(), path.c_str(), Store().sprite_key)) {
        RaiseError(kErrNoFile);
        return;
    }
    if (!image.opaque_source) FillTransparentColours(image);
    if (!UploadImageToSlot(slot, image, false)) RaiseError(kErrNoFile);
}

}  // namespace tessary
