// SPDX-License-Identifier: Zlib
// Where the graphics state and the screen's mapping onto the window live.
#include "runtime/graphics/graphics_state.h"

#include "runtime/graphics/screen_mapping.h"

namespace tessary {

GraphicsState* g_graphics = nullptr;

LogicalResolution& Logical() {
    static LogicalResolution logical;
    return logical;
}

WindowFit& CurrentWindowFitState() {
    static WindowFit fit;
    return fit;
}

}  // namespace tessary
