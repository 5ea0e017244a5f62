// SPDX-License-Identifier: Zlib
// Creating and destroying the game window and its OpenGL context, and the caption.
#include "runtime/frame/window.h"

#include <algorithm>

#include "runtime/core/log.h"
#include "runtime/frame/gl_extensions.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/graphics/texture_store.h"
#include "runtime/platform/gl/gl_ops.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {

// Brings the game window up and down together with its GL context, keeping both handles on the
// device. Creation opens a plain window, attaches a context, swaps the window for a multisampled
// one if a format is found, then presents once, loads extensions and sets the 2D state. Teardown
// frees what lives in the context while it is still current, and leaves the context on the device
// so that a later creation can try it again.
RtString g_title_restore;

// The window's first caption until start-up gives it the game's title.
constexpr const char* kInitialCaption = "CTessary";

// Makes a context current on the device's window: the kept one if it still fits,
// otherwise a new one.
bool AttachContext(OpenGLZuridedi* device) {
    platform::Platform& p = platform::Current();
    if (device->gl_context == nullptr) device->gl_context = p.CreateGLContext(device->window);
    if (device->gl_context != nullptr && p.MakeCurrent(device->window, device->gl_context))
        return true;
    // Reached when no context could be made or the kept one was refused by this window; one fresh
    // context is tried before giving up.
    p.DeleteGLContext(device->gl_context);
    device->gl_context = p.CreateGLContext(device->window);
    return device->gl_context != nullptr && p.MakeCurrent(device->window, device->gl_context);
}

// Replaces the window by one with a multisampled format and gives it a new context.
bool RecreateMultisampled(OpenGLZuridedi* device, int width, int height,
                          const platform::PixelFormat& format) {
    platform::Platform& p = platform::Current();
    DestroyGameWindow(device);
    device->window = p.CreateWindow(kInitialCaption, width, height, format);
    if (device->window == nullptr) return false;
    // The old context belongs to the previous pixel format; the null makes AttachContext create a
    // new one.
    p.DeleteGLContext(device->gl_context);
    device->gl_context = nullptr;
    return AttachContext(device);
}

}  // namespace

bool CreateGameWindow(OpenGLZuridedi* device, int width, int height, int colour_bits,
                      int frames_per_second, int multisample) {
    platform::Platform& p = platform::Current();
    if (VerticalSyncKnown()) SetVerticalSync(false);
    device->clock.frame_interval = FrameIntervalFor(frames_per_second);
    if (!p.InitVideo()) return false;
    // Drawing frees and reallocates the GL driver's memory every frame.
    platform::KeepFreedHeap();

    device->multisample = multisample;
    WriteLog("WIN32 init video\n");
    int desktop_w = 0, desktop_h = 0, desktop_bits = 0;
    p.DesktopMode(&desktop_w, &desktop_h, &desktop_bits);
    RecordDesktopMode(desktop_w, desktop_h, desktop_bits);

    // The device keeps the full depth while the format asks for at most 24 bits: a 32-bit desktop
    // gives colour_bits 32 and a 24-bit request.
    if (colour_bits == 0) colour_bits = desktop_bits;
    platform::PixelFormat format{std::min(colour_bits, 24), 0};
    device->window = p.CreateWindow(kInitialCaption, width, height, format);
    if (device->window == nullptr) return false;
    ResetWindowFit();
    // Only a dimension passed as 0 is read back from the window: 0 x 600 takes the client width
    // and keeps 600.
    if (width == 0 || height == 0) {
        int client_w = 0, client_h = 0;
        p.WindowSize(device->window, &client_w, &client_h);
        if (width == 0) width = client_w;
        if (height == 0) height = client_h;
    }
    device->colour_bits = colour_bits;
    device->width = width;
    device->height = height;
    device->fullscreen_active = 0;
    p.KeepDisplayAwake();

    if (!AttachContext(device)) return false;

    device->multisample_samples = 0;
    if (multisample != 0) {
        const int samples = ChooseMultisampleFormat(multisample);
        if (samples > 0) {
            format.samples = samples;
            // The first window is already destroyed by now, so a failure here cannot fall back to
            // it.
            if (!RecreateMultisampled(device, width, height, format)) return false;
            // DestroyGameWindow set both to 0 during the replacement.
            device->width = width;
            device->height = height;
        }
    }

    CheckSoftwareRenderer();

    gl::Clear(device->graphics.draw.gl, true, true);
    device->colour_bits = colour_bits;
    device->width = width;
    device->height = height;
    // A zero virtual height makes the ResetDrawState below take the virtual size from the device's
    // new width and height.
    device->virtual_width = 0;
    device->virtual_height = 0;
    device->fullscreen_active = 0;

    WriteLog("get accurate timer - 1st call\n");
    device->clock.next_frame_time = ElapsedMs();
    WriteLog("flip - 1st call\n");
    SwapUnpaced(device, nullptr);

    LoadGLExtensions(device);

    p.HideWindow(device->window);
    WriteLog("2D VP\n");
    ResetDrawState(device);
    WriteLog("OGRB init [OK]\n");
    return true;
}

void DestroyGameWindow(OpenGLZuridedi* device) {
    platform::Platform& p = platform::Current();
    if (device->window == nullptr) return;
    // Textures belong to the context, so they are freed before it is detached.
    for (int slot = 0; slot < 65536; ++slot) ClearSlot(slot);
    for (int& ref : device->image_refs) ref = -1;
    device->graphics.draw.background_slot = -1;
    // Needs the window, its size and a current context, since it also sets the viewport; from full
    // screen it waits for the desktop to settle.
    SetWindowedMode(device);
    p.MakeCurrent(nullptr, nullptr);
    p.DestroyWindow(device->window);
    ResetWindowFit();
    device->window = nullptr;
    device->width = 0;
    device->height = 0;
}

void HideGameWindow(OpenGLZuridedi* device) {
    platform::Platform& p = platform::Current();
    // Unlike SetWindowedMode, this neither waits nor moves or resizes the window.
    if (device->fullscreen_active != 0) p.LeaveFullscreen(device->window);
    p.HideWindow(device->window);
    device->fullscreen_active = 0;
    PumpMessages(device, nullptr, false);
}

void SetWindowCaption(const RtString& text) {
    if (g_device != nullptr && g_device->window != nullptr) {
        platform::Current().SetWindowTitle(g_device->window, text.c_str());
    }
}

RtString& TitleRestoreRef() { return g_title_restore; }

}  // namespace tessary
