// SPDX-License-Identifier: Zlib
// How finished frames reach the page's canvas (see web_present.cpp).
#pragma once

#include <emscripten/html5.h>

namespace tessary::platform::web {

// The program's WebGL context, drawn off the page; 0 when WebGL is not there.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE CreateFrameContext(EmscriptenWebGLContextAttributes attributes);
// After the canvas's size changed: the frames are drawn at the same size.
void MatchCanvasSize();
// The frame just finished: on the canvas when the display shows it next.
void PresentFrame();
// A frame whose drawing was skipped ended: counted, nothing goes to the canvas.
void FrameDropped();
// As the next frame starts: false when it will not be the one handed over for
// its display frame (see Platform::NextFrameReachesScreen).
bool NextFrameReachesScreen(double frame_interval_ms);

}  // namespace tessary::platform::web
