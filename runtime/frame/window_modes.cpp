// SPDX-License-Identifier: Zlib
// Windowed and full-screen modes, the game's screen-size change, the desktop size,
// and the fit of a screen too large for the desktop into a smaller window.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/log.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/screenshot.h"
#include "runtime/input/input_devices.h"
#include "runtime/journal/journal_session.h"
#include "runtime/platform/platform.h"

namespace tessary {

namespace {

int g_desktop_width = 0;
int g_desktop_height = 0;
int g_desktop_bits = 0;

// Leaving full screen waits this long for the desktop to settle.
constexpr int kDesktopRestoreMs = 500;
// A window closer than this to the usable area's size may not fit once the window
// manager's frame is added, so only then is the frame asked for (it can take a
// moment to be known after the first show).
constexpr int kFrameAllowance = 96;
// Frames shown after a screen-size change, and how long the change may take to be
// reported by the window system before they are shown anyway.
constexpr int kSettleFrames = 5;
constexpr double kSizeReportWaitMs = 250.0;

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    WindowFit fit;
};

// Client size and position for a width x height screen on the usable area. A window
// that fits keeps its size and is centred on the area's size; one that does not
// becomes the largest of the same shape whose frame fits, centred within the area.
Placement PlaceWindow(int width, int height, const platform::Rect& area,
                      const platform::Borders& frame) {
    Placement place;
    const std::int64_t room_w = std::int64_t{area.w} - frame.left - frame.right;
    const std::int64_t room_h = std::int64_t{area.h} - frame.top - frame.bottom;
    const bool fits = width <= room_w && height <= room_h;
    if (fits || room_w < 1 || room_h < 1 || width < 1 || height < 1) {
        place.width = width;
        place.height = height;
        place.x = static_cast<int>((std::int64_t{area.w} - width) / 2);
        place.y = static_cast<int>((std::int64_t{area.h} - height) / 2);
        return place;
    }
    const double scale =
        std::min(static_cast<double>(room_w) / width, static_cast<double>(room_h) / height);
    place.width = std::max(1, static_cast<int>(std::floor(width * scale)));
    place.height = std::max(1, static_cast<int>(std::floor(height * scale)));
    place.x = static_cast<int>(area.x + frame.left + (room_w - place.width) / 2);
    place.y = static_cast<int>(area.y + frame.top + (room_h - place.height) / 2);
    place.fit.scaled = true;
    place.fit.window_width = place.width;
    place.fit.window_height = place.height;
    place.fit.scale_x = static_cast<double>(place.width) / width;
    place.fit.scale_y = static_cast<double>(place.height) / height;
    return place;
}

// The fit the picture is shown with, for the fit the program placed its window with.
// They are the same but in a replay: the program placed its window on the recorded
// desktop (the journal gives it that desktop's sizes) and keeps that fit for what it
// reads, while the real window is placed again on the real screen's usable area, read
// live outside the journal, scaled to fit and centred as a screen too large for the
// desktop is; a journal from a larger screen so shows whole. Only drawing and
// screenshots follow the shown fit, so the replay draws and reads what it did.
void FitShownWindow(OpenGLZuridedi* device, const WindowFit& placed, bool windowed) {
    ShownWindowFitState() = placed;
    platform::Platform* real = ReplayShownPlatform();
    if (real == nullptr || (!windowed && ReplayShownFullscreen())) return;
    const platform::Rect area = real->UsableBounds(device->window);
    const auto place_on = [&](const platform::Borders& frame) {
        const Placement place = PlaceWindow(device->width, device->height, area, frame);
        ShownWindowFitState() = place.fit;
        real->SetWindowSize(device->window, place.width, place.height);
        real->SetWindowPosition(device->window, place.x, place.y);
    };
    // Placed without a frame first, so that the window is never shown off the screen
    // while the frame it needs is learnt.
    place_on(platform::Borders{});
    if (windowed &&
        (device->width > area.w - kFrameAllowance || device->height > area.h - kFrameAllowance)) {
        real->ShowWindow(device->window);
        const platform::Borders frame = real->WindowBorders(device->window);
        if ((frame.left | frame.top | frame.right | frame.bottom) != 0) place_on(frame);
    }
}

// Waits, taking the window's messages, until the window system reports the size
// the window was given, or the wait's bound has passed.
void AwaitWindowSize(OpenGLZuridedi* device) {
    platform::Platform& p = platform::Current();
    const WindowFit& fit = CurrentWindowFit();
    const int want_w = fit.scaled ? fit.window_width : device->width;
    const int want_h = fit.scaled ? fit.window_height : device->height;
    const double give_up = ElapsedMs() + kSizeReportWaitMs;
    for (;;) {
        PumpMessages(device, WindowMessageRoutine(), false);
        int w = 0;
        int h = 0;
        p.WindowSize(device->window, &w, &h);
        if ((w == want_w && h == want_h) || ElapsedMs() >= give_up) return;
        p.DelayMs(1);
    }
}

// Where SetWindowedMode last put the window's client area, and whether it did so
// leaving full screen.
struct WindowedPlace {
    bool known = false;
    int x = 0;
    int y = 0;
    bool from_fullscreen = false;
};
WindowedPlace g_windowed_place;

// A window manager leaving full screen can put the window back by its own
// measure (the frame where the client area was asked to go), so the window would
// creep down and right with every return. Once the window system has settled the
// mode, the window is moved again until its client area is where it was placed,
// within the same bound as the size's wait.
void ReturnToWindowedPlace(OpenGLZuridedi* device) {
    if (!g_windowed_place.known || !g_windowed_place.from_fullscreen ||
        device->fullscreen_active != 0)
        return;
    g_windowed_place.from_fullscreen = false;
    platform::Platform& p = platform::Current();
    const double give_up = ElapsedMs() + kSizeReportWaitMs;
    bool moved = false;
    for (;;) {
        PumpMessages(device, WindowMessageRoutine(), false);
        int x = 0;
        int y = 0;
        p.WindowPosition(device->window, &x, &y);
        if (x == g_windowed_place.x && y == g_windowed_place.y) return;
        if (ElapsedMs() >= give_up) {
            WriteLogF("window at %d,%d, not at %d,%d where it was placed\n", x, y,
                      g_windowed_place.x, g_windowed_place.y);
            return;
        }
        if (!moved) {
            // A replay's real window is placed on the screen it is shown on
            // (FitShownWindow), not where the recorded run's window went.
            if (ReplayShownPlatform() == nullptr) {
                p.SetWindowPosition(device->window, g_windowed_place.x, g_windowed_place.y);
            }
            moved = true;
        }
        p.DelayMs(1);
    }
}

}  // namespace

const WindowFit& CurrentWindowFit() { return CurrentWindowFitState(); }

void ResetWindowFit() {
    CurrentWindowFitState() = WindowFit{};
    ShownWindowFitState() = WindowFit{};
}

void RecordDesktopMode(int width, int height, int bits) {
    g_desktop_width = width;
    g_desktop_height = height;
    g_desktop_bits = bits;
}

bool SetWindowedMode(OpenGLZuridedi* device) {
    platform::Platform& p = platform::Current();
    const bool from_fullscreen = device->fullscreen_active != 0;
    if (from_fullscreen) {
        p.LeaveFullscreen(device->window);
        p.DelayMs(kDesktopRestoreMs);
    }
    p.SetWindowBordered(device->window, true);
    const platform::Rect area = p.UsableBounds(device->window);
    // In a replay the real window is placed (and first shown) by the shown fit alone
    // (FitShownWindow): moved first where the recorded run's went, a window already
    // shown would flash there, off a smaller screen. The journal still answers the
    // program's questions with the recorded frame and sizes.
    const bool places_real_window = ReplayShownPlatform() == nullptr;
    platform::Borders frame;
    if (device->width > area.w - kFrameAllowance || device->height > area.h - kFrameAllowance) {
        if (places_real_window) p.ShowWindow(device->window);
        frame = p.WindowBorders(device->window);
    }
    const Placement place = PlaceWindow(device->width, device->height, area, frame);
    CurrentWindowFitState() = place.fit;
    if (places_real_window) {
        p.SetWindowSize(device->window, place.width, place.height);
        p.SetWindowPosition(device->window, place.x, place.y);
    }
    g_windowed_place =
        WindowedPlace{true, place.x, place.y, from_fullscreen || g_windowed_place.from_fullscreen};
    FitShownWindow(device, place.fit, true);
    p.ShowWindow(device->window);
    p.RaiseWindow(device->window);
    SetViewport2D(device, 0, 0, 0, 0, 1.0);
    device->fullscreen_active = 0;
    return true;
}

bool SetFullscreenMode(OpenGLZuridedi* device) {
    platform::Platform& p = platform::Current();
    const int bits =
        device->colour_bits != 0 && device->colour_bits != g_desktop_bits ? device->colour_bits : 0;
    bool changed = p.EnterFullscreen(device->window, device->width, device->height, bits);
    if (!changed && bits != 0)
        changed = p.EnterFullscreen(device->window, device->width, device->height, 0);
    if (!changed) {
        p.Beep();
        WriteLog("No Fullscreen Mode available\n");
        const std::string reason = p.FailureReason();
        if (!reason.empty()) WriteLog(("fullscreen: " + reason + "\n").c_str());
        SetWindowedMode(device);
        return false;
    }
    CurrentWindowFitState() = WindowFit{};
    ShownWindowFitState() = WindowFit{};
    SetViewport2D(device, 0, 0, 0, 0, 1.0);
    p.SetWindowBordered(device->window, false);
    FitShownWindow(device, WindowFit{}, false);
    p.ShowWindow(device->window);
    p.RaiseWindow(device->window);
    SetViewport2D(device, 0, 0, 0, 0, 1.0);
    device->fullscreen_active = 1;
    return true;
}

void ApplyScreenMode(OpenGLZuridedi* device, int width, int height, int colour_bits,
                     int fullscreen) {
    if (width != 0) device->width = width;
    if (height != 0) device->height = height;
    if (colour_bits != 0) device->colour_bits = colour_bits;
    device->virtual_width = 0;
    device->virtual_height = 0;
    SetWindowedMode(device);
    if (fullscreen != 0) {
        SetFullscreenMode(device);
    } else {
        SetWindowedMode(device);
    }
}

void SetScreenSize(int width, int height, int fullscreen) {
    // Beyond this the display server itself gives up (or a negative size is stored).
    if (width < 1 || width > kMaxScreenSize || height < 1 || height > kMaxScreenSize) {
        RaiseError(7);
        return;
    }
    RuntimeSettings& settings = Settings();
    settings.width = width;
    settings.height = height;
    settings.fullscreen = fullscreen;
    if (g_device == nullptr || g_device->window == nullptr) return;
    ApplyScreenMode(g_device, width, height, 0, fullscreen);
    if (g_input != nullptr) {
        ApplyPointerVisibility(settings.hide_mouse == 0);
        g_input->window = g_device->window;
    }
    // The sound device is not tied to the window on this platform: nothing to re-attach.
    // Once the window system has the new size, five frames show and settle it; a
    // compositor needs no frame-rate wait between them.
    AwaitWindowSize(g_device);
    ReturnToWindowedPlace(g_device);
    ShowUnpacedFrames(kSettleFrames);
}

bool IsFullscreen() { return g_device != nullptr && g_device->fullscreen_active != 0; }

void DesktopSize(double* width, double* height) {
    *width = g_desktop_width;
    *height = g_desktop_height;
}

void NotifyScreenSize(int width, int height) {
    WriteLogF("tsy_notify_screen_size %dx%d\n", width, height);
    g_desktop_width = width;
    g_desktop_height = height;
    Settings().width = width;
    Settings().height = height;
    if (g_device != nullptr) {
        g_device->width = width;
        g_device->height = height;
    }
}

void ShownPictureSize(int* width, int* height) {
    *width = *height = 0;
    if (g_device == nullptr) return;
    // A window shrunk to fit the screen it is shown on holds the picture at its own size.
    const WindowFit& fit = ShownWindowFitState();
    *width = fit.scaled ? fit.window_width : g_device->width;
    *height = fit.scaled ? fit.window_height : g_device->height;
}

int SaveScreenshot(const RtString& path) {
    int width = 0;
    int height = 0;
    ShownPictureSize(&width, &height);
    const int saved = WriteScreenshot(path, width, height);
    // A screenshot asked for and not written is a failed run, not a success.
    if (saved == 0) NoteUnwrittenSave();
    return saved;
}

}  // namespace tessary
