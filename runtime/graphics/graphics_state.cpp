// SPDX-License-Identifier: Zlib
// Where the graphics state and the screen's mapping onto the window live.
#include "runtime/graphics/graphics_state.h"

#include "runtime/graphics/screen_mapping.h"

#include <algorithm>
#include <cmath>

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

WindowFit& ShownWindowFitState() {
    static WindowFit fit;
    return fit;
}

namespace {

// Saturating conversion of a mapped coordinate.
int MappedToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace

void WindowToScreen(int* x, int* y) {
    const WindowFit& fit = CurrentWindowFitState();
    if (!fit.scaled) return;
    // The small bias keeps pixels that map exactly onto a screen pixel from
    // falling one short through rounding in the scale.
    *x = MappedToInt(std::floor(*x / fit.scale_x + 1e-9));
    *y = MappedToInt(std::floor(*y / fit.scale_y + 1e-9));
}

void ScreenToWindow(int* x, int* y) {
    const WindowFit& fit = CurrentWindowFitState();
    if (!fit.scaled) return;
    *x = MappedToInt(std::floor(*x * fit.scale_x));
    *y = MappedToInt(std::floor(*y * fit.scale_y));
}

}  // namespace tessary
