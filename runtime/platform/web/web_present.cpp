// SPDX-License-Identifier: Zlib
// Finished frames, and only those, reach the page's canvas; at most one a display
// frame.
//
// The browser may show the canvas whenever the program yields, which it does
// while pacing and inside a frame too (a pause, a wait, a decode), so the frames
// are drawn off the page: into an off-screen canvas whose finished frame is handed
// to the shown canvas as a bitmap, or, where the browser has no off-screen canvas
// with WebGL, into a framebuffer of the context, drawn onto the canvas as one
// textured quad. Each picture costs the browser work on the page's one thread (in
// software compositing a read-back of the whole canvas, and for the quad a draw
// over all of it), so of the frames finished between two display frames only the
// last goes to the canvas.
#include "runtime/platform/web/web_present.h"

#include <emscripten.h>

#include "runtime/platform/web/web_state.h"

namespace tessary::platform::web {

namespace {

// clang-format off

// The off-screen canvas the frames are drawn in, named for emscripten's context
// creation; the shown canvas gets a bitmap context. 0 where the browser lacks
// either, with the shown canvas left untouched.
EM_JS(int, PrepareFrameCanvas, (), {
    var shown = document.querySelector('#canvas');
    if (!shown || typeof OffscreenCanvas === 'undefined') return 0;
    var frames = new OffscreenCanvas(shown.width || 1, shown.height || 1);
    Module.tessaryFrames = {canvas: frames, shown: shown, display: null};
    specialHTMLTargets['!tessary-frames'] = frames;
    return 1;
});

EM_JS(int, ShowFramesOnCanvas, (), {
    var frames = Module.tessaryFrames;
    frames.display = frames.shown.getContext('bitmaprenderer');
    return frames.display ? 1 : 0;
});

EM_JS(void, ForgetFrameCanvas, (), {
    Module.tessaryFrames = null;
    delete specialHTMLTargets['!tessary-frames'];
});

EM_JS(void, MatchFrameCanvas, (), {
    var frames = Module.tessaryFrames;
    if (!frames) return;
    if (frames.canvas.width !== frames.shown.width) frames.canvas.width = frames.shown.width;
    if (frames.canvas.height !== frames.shown.height) frames.canvas.height = frames.shown.height;
});

// The display frames' times, from the page's animation frames (their last start
// and their period), the cost of a handover, and the frames finished and pictures
// handed over (read by bench/web_speed.py and the browser tests).
EM_JS(void, WatchDisplayFrames, (), {
    if (Module.tessaryDisplay) return;
    var display = Module.tessaryDisplay =
        {last: 0, period: 1000 / 60, shown: false, cost: 0, next: 0, pictures: 0, frames: 0};
    function tick(time) {
        var step = time - display.last;
        if (display.last > 0 && step > 2 && step < 50) display.period += (step - display.period) / 8;
        display.last = time;
        display.shown = false;
        requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
});

// Whether the frame finished at `now` goes to the canvas: the last one finished
// before the next display frame, judged by the time the previous frame took. Where
// a handover is dear (over a quarter of a display frame: a browser compositing in
// software reads the whole canvas back), one goes every second display frame, which
// keeps the game's speed at the cost of pictures a second. With no display frames
// yet (or none at all: a hidden tab) every frame goes.
EM_JS(void, CountDroppedFrame, (), {
    var display = Module.tessaryDisplay;
    if (display) display.frames++;
});

EM_JS(int, ShowThisFrame, (double now, double frame_ms), {
    var display = Module.tessaryDisplay;
    if (display) display.frames++;
    if (!display || display.last === 0 || document.hidden) return 1;
    if (display.shown || now < display.next) return 0;
    if (now + frame_ms < display.last + display.period) return 0;
    display.shown = true;
    return 1;
});

// Sends the frame's drawing to the browser's GPU process now, so that it draws
// while the program paces rather than all at the next handover, which waits for it.
EM_JS(void, SendDrawing, (), {
    if (GL.currentContext) GL.currentContext.GLctx.flush();
});

// Hands the off-screen canvas's frame to the shown canvas; 0 without one. Once the
// browser has taken the frames' context back there is no picture to hand over: the
// page says so once and the program plays on unseen, rather than end on an
// uncaught exception.
EM_JS(int, HandOverFrame, (), {
    var frames = Module.tessaryFrames;
    if (!frames) return 0;
    if (frames.lost) return 1;
    var start = performance.now();
    try {
        frames.display.transferFromImageBitmap(frames.canvas.transferToImageBitmap());
    } catch (error) {
        frames.lost = true;
        console.warn('tessary: no frame to show: ' + error.message);
        if (Module.tessaryContextLost) Module.tessaryContextLost();
        return 1;
    }
    var display = Module.tessaryDisplay;
    display.cost += (performance.now() - start - display.cost) / 4;
    display.next = display.cost > display.period / 4 ? start + 1.5 * display.period : 0;
    display.pictures++;
    return 1;
});

// clang-format on

double g_last_frame_ms = 0.0;

}  // namespace

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE CreateFrameContext(EmscriptenWebGLContextAttributes attributes) {
    WatchDisplayFrames();
    if (PrepareFrameCanvas() != 0) {
        // The off-screen canvas keeps its picture when it is handed over, as the
        // framebuffer below does, for programs that draw over the last frame.
        EmscriptenWebGLContextAttributes drawn = attributes;
        drawn.preserveDrawingBuffer = EM_TRUE;
        drawn.explicitSwapControl = EM_FALSE;
        drawn.renderViaOffscreenBackBuffer = EM_FALSE;
        const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
            emscripten_webgl_create_context("!tessary-frames", &drawn);
        if (context > 0 && ShowFramesOnCanvas() != 0) return context;
        if (context > 0) emscripten_webgl_destroy_context(context);
        ForgetFrameCanvas();
    }
    attributes.explicitSwapControl = EM_TRUE;
    attributes.renderViaOffscreenBackBuffer = EM_TRUE;
    return emscripten_webgl_create_context(kCanvas, &attributes);
}

void MatchCanvasSize() { MatchFrameCanvas(); }

void PresentFrame() {
    const double now = emscripten_get_now();
    const double frame_ms = g_last_frame_ms > 0.0 ? now - g_last_frame_ms : 0.0;
    g_last_frame_ms = now;
    if (ShowThisFrame(now, frame_ms) == 0) {
        SendDrawing();
        return;
    }
    if (HandOverFrame() == 0) emscripten_webgl_commit_frame();
}

void FrameDropped() {
    g_last_frame_ms = emscripten_get_now();
    CountDroppedFrame();
}

}  // namespace tessary::platform::web
