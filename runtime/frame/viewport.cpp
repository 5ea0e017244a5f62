// SPDX-License-Identifier: Zlib
// The 2D viewport and projection, and the logical resolution fitted into the
// window. Viewports are given with y measured from the window's top; GL measures
// from the bottom, hence height - h - y.
#include <cmath>
#include <limits>

#include "runtime/frame/window.h"
#include "runtime/graphics/screen_mapping.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/platform/gl/gl_ops.h"

namespace tessary {

namespace {

// Truncation toward zero that stays defined for values outside int's range.
int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float FitScale(float best) {
    if (best >= 10.0f) return std::floor(best);
    if (best >= 8.0f) return 8.0f;
    if (best >= 4.0f) return 4.0f;
    if (best >= 3.0f) return 3.0f;
    if (best >= 2.0f) return 2.0f;
    if (best >= 1.5f) return 1.5f;
    return 1.0f;
}

// The scale as a float whose scaled field, truncated to pixels as SetViewport
// does (in double), is as large as the exact scale makes it: the float's rounding
// must not leave a one-pixel line of bar at an edge the field reaches.
float FillScale(double exact, double width, double height) {
    const auto scaled = [](double size, float e) {
        return TruncToInt(std::trunc(size) * static_cast<double>(e));
    };
    const int want_w = TruncToInt(std::floor(std::trunc(width) * exact + 1e-6));
    const int want_h = TruncToInt(std::floor(std::trunc(height) * exact + 1e-6));
    float e = static_cast<float>(exact);
    for (int i = 0; i < 16 && (scaled(width, e) < want_w || scaled(height, e) < want_h); ++i) {
        e = std::nextafter(e, 2.0f * e);
    }
    // Never past the exact size.
    if (scaled(width, e) > want_w || scaled(height, e) > want_h) e = static_cast<float>(exact);
    return e;
}

}  // namespace

void SetViewport2D(OpenGLZuridedi* device, int x, int y, int w, int h, double scale) {
    if (device->virtual_height == 0) {
        device->virtual_width = device->width;
        device->virtual_height = device->height;
    }
    if (w < 1 || h < 1) {
        x = 0;
        y = 0;
        const bool turned = device->orientation == 1 || device->orientation == 3;
        w = turned ? device->virtual_height : device->virtual_width;
        h = turned ? device->virtual_width : device->virtual_height;
    }
    // Edges in window pixels, in double: caller values near the int limits and the
    // window fit's scale must not overflow. The picture goes to the window as it is
    // shown (a replay's window fits the real screen).
    const WindowFit& fit = ShownWindowFitState();
    const double left = std::round(static_cast<double>(x) * fit.scale_x);
    const double right = std::round((static_cast<double>(x) + w) * fit.scale_x);
    const double top = std::round(static_cast<double>(y) * fit.scale_y);
    const double bottom = std::round((static_cast<double>(y) + h) * fit.scale_y);
    const double window_height = fit.scaled ? fit.window_height : device->height;
    gl::SetViewport(device->graphics.draw.gl, TruncToInt(left), TruncToInt(window_height - bottom),
                    TruncToInt(right - left), TruncToInt(bottom - top), w, h, scale);
    device->viewport_x = x;
    device->viewport_y = y;
    device->viewport_w = w;
    device->viewport_h = h;
}

void ResetDrawState(OpenGLZuridedi* device) {
    SetViewport2D(device, 0, 0, 0, 0, 1.0);
    ResetDrawDefaults();
}

void SetViewport(int x, int y, int w, int h) {
    if (g_device == nullptr) return;
    const LogicalResolution& logical = Logical();
    double s = 1.0;
    if (logical.logical_scale != 0.0f) {
        s = logical.logical_scale;
        if (w <= 0) {
            w = logical.logical_width;
            h = logical.logical_height;
        }
        x = TruncToInt(std::trunc(x * s) + logical.logical_offset_x);
        y = TruncToInt(std::trunc(y * s) + logical.logical_offset_y);
        w = TruncToInt(w * s);
        h = TruncToInt(h * s);
    }
    SetViewport2D(g_device, x, y, w, h, s);
}

void SetLogicalResolution(double width, double height) {
    if (g_device == nullptr) return;
    OpenGLZuridedi* device = g_device;
    LogicalResolution& logical = Logical();
    if (width > 0.0 && height > 0.0) {
        logical.logical_scale = 0.0f;
        SetViewport2D(device, 0, 0, 0, 0, 1.0);
        const bool turned = device->orientation == 1 || device->orientation == 3;
        const double screen_w = turned ? device->virtual_height : device->virtual_width;
        const double screen_h = turned ? device->virtual_width : device->virtual_height;
        const double exact = std::fmin(screen_w / width, screen_h / height);
        const auto best = static_cast<float>(exact);
        // Full screen stands for a display mode of the field's own size: the field
        // fills the screen at the largest scale that fits, with bars only where the
        // shapes differ. A window keeps the stepped scales.
        const bool fill = device->fullscreen_active != 0 && best > 0.0f;
        const float e = fill ? FillScale(exact, width, height) : FitScale(best);
        logical.logical_scale = e;
        logical.logical_offset_x = TruncToInt((screen_w - width * e) * 0.5);
        logical.logical_offset_y = TruncToInt((screen_h - height * e) * 0.5);
        logical.logical_width = TruncToInt(width);
        logical.logical_height = TruncToInt(height);
        device->virtual_width = logical.logical_width;
        device->virtual_height = logical.logical_height;
    } else {
        logical.logical_scale = 0.0f;
        device->virtual_width = 0;
        device->virtual_height = 0;
    }
    SetViewport(0, 0, 0, 0);
}

}  // namespace tessary
