// SPDX-License-Identifier: Zlib
// The 2D drawing state held in the graphics state (its member `draw`): the
// blend, alpha-test, smoothing and frame-clear settings, and the GL state
// cache with the pending quad batch that drawing goes through.
#pragma once

#include "runtime/platform/gl/gl_ops.h"

namespace tessary {

struct DrawState {
    bool smoothing = true;
    float blend_alpha = 0.0f;
    float alpha_threshold = 1.0f;
    int bound_slot = -1;
    bool auto_clear = true;
    int clear_colour = 0;  // 0xBBGGRR, as last set
    bool clear_depth_once = true;
    int background_slot = -1;

    // What the GL holds as drawing last set it, and the quads not yet drawn.
    gl::StateCache gl;
};

}  // namespace tessary
