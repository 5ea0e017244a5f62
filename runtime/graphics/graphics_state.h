// SPDX-License-Identifier: Zlib
// Everything the graphics subsystem keeps between calls: the texture slots,
// the drawing state with its GL cache, and the bitmap fonts. The window device
// holds one for its GL context and makes it current while it exists.
#pragma once

#include "runtime/graphics/draw_state.h"
#include "runtime/graphics/font_tables.h"
#include "runtime/graphics/texture_slots.h"

namespace tessary {

struct GraphicsState {
    TextureStore textures;
    DrawState draw;
    FontTables fonts;
};

// The state of the current device's context; null while there is no device.
extern GraphicsState* g_graphics;

}  // namespace tessary
