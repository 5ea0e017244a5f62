// SPDX-License-Identifier: Zlib
// The platform seam in a browser tab: the page's canvas is the window, its WebGL
// context the GL context, the page clock the counter. Sleeping and waiting
// yield to the browser (Asyncify), so the game's own loop runs unchanged while
// the page stays responsive; the warning box is an overlay on the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <string>

#include "runtime/platform/gl/gl_ops.h"
#include "runtime/platform/web/web_present.h"
#include "runtime/platform/web/web_state.h"

namespace tessary::platform {

namespace {

// A window is the one canvas; its handle only needs to be non-null.
WindowHandle CanvasHandle() {
    static int canvas = 0;
    return &canvas;
}

// clang-format off

EM_JS(void, ShowOverlay, (const char* caption, const char* text), {
    var box = document.createElement('div');
    box.className = 'tessary-box';
    box.setAttribute('role', 'alertdialog');
    var title = document.createElement('h2');
    title.textContent = UTF8ToString(caption);
    var body = document.createElement('p');
    body.textContent = UTF8ToString(text);
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    Module.tessaryBoxOpen = true;
    ok.onclick = function() {
        box.remove();
        Module.tessaryBoxOpen = false;
    };
    box.append(title, body, ok);
    document.body.appendChild(box);
    ok.focus();
});

EM_JS(int, OverlayOpen, (), { return Module.tessaryBoxOpen ? 1 : 0; });

EM_JS(void, PlayBeep, (), {
    try {
        var ctx = Module.tessaryAudioContext || new AudioContext();
        Module.tessaryAudioContext = ctx;
        var tone = ctx.createOscillator();
        var gain = ctx.createGain();
        gain.gain.value = 0.1;
        tone.frequency.value = 800;
        tone.connect(gain).connect(ctx.destination);
        tone.start();
        tone.stop(ctx.currentTime + 0.1);
    } catch (e) {
    }
});

EM_JS(void, KeepAwake, (), {
    if (navigator.wakeLock) navigator.wakeLock.request('screen').catch(function(){});
});

EM_JS(void, SetCanvasShown, (int shown), {
    var canvas = document.querySelector('#canvas');
    if (canvas) canvas.style.visibility = shown ? 'visible' : 'hidden';
});

// Gives the page one turn of its event loop. A message to itself, unlike a
// zero-delay timer, is not held back to 4 ms once timers nest, which a loop that
// yields every frame would always meet.
EM_ASYNC_JS(void, YieldToPage, (), {
    await new Promise(function(resolve) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() { resolve(); };
        channel.port2.postMessage(0);
    });
});

EM_JS(int, ScreenWidth, (), { return screen.width | 0; });
EM_JS(int, ScreenHeight, (), { return screen.height | 0; });
EM_JS(int, PageHasFocus, (), { return document.hasFocus() && !document.hidden ? 1 : 0; });

// clang-format on
// The largest canvas side browsers draw.
constexpr int kLargestCanvas = 16384;

class WebPlatform final : public Platform {
public:
    std::uint64_t PerformanceFrequency() override { return 1000000; }
    std::uint64_t PerformanceCounter() override {
        return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
    }
    std::uint32_t MonotonicMs() override {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
    }
    void DelayMs(int ms) override {
        if (ms > 0) emscripten_sleep(static_cast<unsigned>(ms));
    }
    // Browser timers count whole milliseconds: those are slept to the deadline, and
    // a fraction left over is one yield to the page.
    void SleepPreciseMs(double ms) override {
        if (!(ms > 0.0)) return;
        const double deadline = emscripten_get_now() + ms;
        for (double left = ms; left >= 1.0; left = deadline - emscripten_get_now()) {
            emscripten_sleep(static_cast<unsigned>(left));
        }
        if (emscripten_get_now() < deadline) YieldToPage();
    }

    bool InitVideo() override {
        web::ListenToBrowser();
        return true;
    }
    std::string FailureReason() override { return failure_; }
    void DesktopMode(int* width, int* height, int* bits) override {
        *width = ScreenWidth();
        *height = ScreenHeight();
        *bits = 24;
    }
    WindowHandle CreateWindow(const char* title, int width, int height,
                              const PixelFormat& format) override {
        samples_ = format.samples;
        emscripten_set_window_title(title);
        emscripten_set_canvas_element_size(web::kCanvas, width > 0 ? width : 1,
                                           height > 0 ? height : 1);
        web::MatchCanvasSize();
        return CanvasHandle();
    }
    void DestroyWindow(WindowHandle) override {}
    bool PixelFormatAvailable(const PixelFormat&) override { return true; }
    void SetWindowTitle(WindowHandle, const char* title) override {
        emscripten_set_window_title(title);
    }
    void ShowWindow(WindowHandle) override {
        SetCanvasShown(1);
        web::ReportHiddenPage();
    }
    void HideWindow(WindowHandle) override { SetCanvasShown(0); }
    void RaiseWindow(WindowHandle) override {}
    void SetWindowBordered(WindowHandle, bool) override {}
    void SetWindowSize(WindowHandle, int width, int height) override {
        emscripten_set_canvas_element_size(web::kCanvas, width, height);
        web::MatchCanvasSize();
    }
    void WindowSize(WindowHandle, int* width, int* height) override {
        emscripten_get_canvas_element_size(web::kCanvas, width, height);
    }
    void SetWindowPosition(WindowHandle, int, int) override {}
    void WindowPosition(WindowHandle, int* x, int* y) override { *x = *y = 0; }
    // The page scales the canvas to fit its window, so a canvas of any size fits:
    // the game keeps the field size it asks for, as on a large enough display.
    Rect UsableBounds(WindowHandle) override { return {0, 0, kLargestCanvas, kLargestCanvas}; }

    // The page cannot change the display's mode: full screen shows the canvas
    // scaled to the screen, keeping its shape, at the next click or key press
    // (browsers allow it only then).
    bool EnterFullscreen(WindowHandle, int width, int height, int) override {
        emscripten_set_canvas_element_size(web::kCanvas, width, height);
        web::MatchCanvasSize();
        EmscriptenFullscreenStrategy strategy{};
        strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_ASPECT;
        strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
        strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_NEAREST;
        const EMSCRIPTEN_RESULT result =
            emscripten_request_fullscreen_strategy(web::kCanvas, EM_TRUE, &strategy);
        return result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED;
    }
    void LeaveFullscreen(WindowHandle) override {
        EmscriptenFullscreenChangeEvent status{};
        if (emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS &&
            status.isFullscreen)
            emscripten_exit_fullscreen();
    }
    bool WindowHasFocus(WindowHandle) override { return PageHasFocus() != 0; }
    void KeepDisplayAwake() override { KeepAwake(); }
    void Beep() override { PlayBeep(); }
    void WarningBox(const char* caption, const char* text) override {
        ShowOverlay(caption, text);
        // Modal as on the desktop: the game waits, the page does not.
        while (OverlayOpen() != 0) emscripten_sleep(50);
    }

    // A canvas has one WebGL context for the life of the page: a window made
    // again (a new screen size) gets the same one back.
    GLContextHandle CreateGLContext(WindowHandle) override {
        if (context_ > 0)
            return reinterpret_cast<GLContextHandle>(static_cast<std::intptr_t>(context_));
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        // An opaque canvas: blending leaves partial alpha in the frame, which the
        // page must not show through.
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_TRUE;
        attributes.stencil = EM_TRUE;
        attributes.antialias = samples_ > 0 ? EM_TRUE : EM_FALSE;
        attributes.majorVersion = 1;
        // Drawn off the page: only finished frames reach the canvas.
        const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = web::CreateFrameContext(attributes);
        if (context <= 0) {
            failure_ = "cannot create the WebGL context (is WebGL switched off?)";
            return nullptr;
        }
        context_ = context;
        return reinterpret_cast<GLContextHandle>(static_cast<std::intptr_t>(context));
    }
    bool MakeCurrent(WindowHandle, GLContextHandle context) override {
        const auto handle =
            static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<std::intptr_t>(context));
        if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS) {
            failure_ = "cannot make the WebGL context current";
            return false;
        }
        if (context != nullptr) gl::UseCurrentContext();
        return true;
    }
    void DeleteGLContext(GLContextHandle) override {}
    void* GLProcAddress(const char* name) override {
        return emscripten_webgl_get_proc_address(name);
    }
    // A finished frame goes to the canvas when the display shows it next (see
    // web_present.cpp); the page gets control back once a frame.
    void SwapWindow(WindowHandle) override {
        web::PresentFrame();
        YieldToPage();
    }
    // A skipped frame shows nothing, but the page still gets control back.
    void FrameDropped(WindowHandle) override {
        web::FrameDropped();
        YieldToPage();
    }
    bool NextFrameReachesScreen(double frame_interval_ms) override {
        return web::NextFrameReachesScreen(frame_interval_ms);
    }
    bool HasSwapControl() override { return false; }
    void SetSwapInterval(int) override {}

    bool PollEvent(Event* event) override {
        web::BrowserState& state = web::State();
        if (state.events.empty()) return false;
        *event = state.events.front();
        state.events.pop_front();
        return true;
    }
    void WaitEvent() override {
        while (web::State().events.empty()) emscripten_sleep(10);
    }

private:
    std::string failure_;
    int samples_ = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
};

}  // namespace

Platform& NativePlatform() {
    static WebPlatform platform;
    return platform;
}

}  // namespace tessary::platform
