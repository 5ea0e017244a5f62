// Windowed and full-screen modes, the game's screen-size change and the desktop size.
#include "runtime/frame/input.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/log.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/platform/platform.h"

namespace tessary {

namespace {

int g_desktop_width = 0;
int g_desktop_height = 0;
int g_desktop_bits = 0;

// Leaving full screen waits this long for the desktop to settle.
constexpr int kDesktopRestoreMs = 500;

}  // namespace

void RecordDesktopMode(int width, int height, int bits) {
  g_desktop_width = width;
  g_desktop_height = height;
  g_desktop_bits = bits;
}

int DesktopBits() { return g_desktop_bits; }

bool SetWindowedMode(OpenGLZuridedi* device) {
  platform::Platform& p = platform::Current();
  if (device->fullscreen_active != 0) {
    p.LeaveFullscreen(device->window);
    p.SleepMs(kDesktopRestoreMs);
  }
  p.SetWindowBordered(device->window, true);
  p.SetWindowClientSize(device->window, device->width, device->height);
  const platform::Rect area = p.UsableBounds(device->window);
  // Centred on the usable area's size; its own left and top are not added.
  const int x = (area.w - device->width) / 2;
  const int y = (area.h - device->height) / 2;
  p.SetWindowPosition(device->window, x, y);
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
  if (!changed && bits != 0) changed = p.EnterFullscreen(device->window, device->width, device->height, 0);
  if (!changed) {
    p.Beep();
    WriteLog("No Fullscreen Mode available\n");
    SetWindowedMode(device);
    return false;
  }
  SetViewport2D(device, 0, 0, 0, 0, 1.0);
  p.SetWindowBordered(device->window, false);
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
  for (int i = 0; i < 5; ++i) {
    PresentFrame();
    ResetFrameState();
  }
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

}  // namespace tessary
