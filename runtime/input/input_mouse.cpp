// SPDX-License-Identifier: Zlib
// Mouse readings: the raw read (system pointer, or the relative device while the
// pointer is hidden), movement since the last consuming read, buttons and wheel,
// pointer visibility and the mouse records.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "runtime/core/log.h"
#include "runtime/graphics/screen_mapping.h"
#include "runtime/input/input_devices.h"

namespace tessary {
namespace {

// Where the hidden pointer is parked between reads when there is no mouse device.
constexpr int kParkX = 200;
constexpr int kParkY = 200;
constexpr int kExclusive = 5;
constexpr int kNonExclusive = 6;

// Positions and movements come from the caller (SetMousePosition) and the device,
// so sums and differences are taken in 64 bits and saturated to the stored width.
template <typename T>
T Saturate(std::int64_t value) {
    // A 16-bit target turns 40000 into 32767, where a plain cast would wrap it to -25536.
    return static_cast<T>(std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(),
                                                   std::numeric_limits<T>::max()));
}

std::int32_t SaturatedSum(std::int64_t a, std::int64_t b) { return Saturate<std::int32_t>(a + b); }

// Screen to logical pixels, truncated toward zero; in double so that no position
// and no scale overflows the conversion back to int.
int ToLogical(int position, int offset, float scale) {
    // The offset is in screen pixels, so it comes off before the division: position 500, offset
    // 100 and scale 2 give 200.
    const double logical = (static_cast<double>(position) - offset) / scale;
    // std::clamp lets NaN through, and converting NaN to int is undefined.
    if (std::isnan(logical)) return 0;
    return static_cast<int>(std::clamp(logical,
                                       static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// One sample before it is compared with the record: x and y are a position rather than a movement,
// wheel_step is -1, 0 or 1, and buttons is a bit mask.
struct RawMouse {
    int x = 0;
    int y = 0;
    int wheel_step = 0;
    int buttons = 0;
};

void LogSystemVersionOnce() {
    static bool logged = false;
    if (logged) return;
    logged = true;
    int major = 0;
    int minor = 0;
    platform::CurrentInput().KernelVersion(&major, &minor);
    char line[64];
    std::snprintf(line, sizeof line, "Win: %d, %d\n", major, minor);
    WriteLog(line);
}

// Pointer messages never carry the mouse on this platform, so the mouse is always
// read directly.
RawMouse ReadRaw(InputDevices* devices) {
    LogSystemVersionOnce();
    platform::InputPlatform& input = platform::CurrentInput();
    // The branches for a hidden pointer add movement to this record even when the caller does not
    // consume the reading.
    MouseRecord& record = devices->mice[devices->current_mouse];
    RawMouse raw;
    if (!devices->mouse_device) {
        // Only the device reports the wheel.
        devices->pending_wheel = 0;
        if (devices->pointer_visible) {
            input.MouseInWindow(devices->window, &raw.x, &raw.y);
            WindowToScreen(&raw.x, &raw.y);
        } else {
            // The distance from the parking point is the movement since the last read: a pointer
            // found at 210, 195 adds 10 to x and takes 5 from y.
            int sx = 0;
            int sy = 0;
            input.GlobalMouseState(&sx, &sy);
            // Parked again after each read; otherwise the next read would count the same distance
            // a second time.
            input.WarpMouseGlobal(kParkX, kParkY);
            record.x = SaturatedSum(record.x, static_cast<std::int64_t>(sx) - kParkX);
            record.y = SaturatedSum(record.y, static_cast<std::int64_t>(sy) - kParkY);
            raw.x = record.x;
            raw.y = record.y;
        }
        raw.buttons = input.GlobalMouseState(nullptr, nullptr);
        return raw;
    }
    int dx = 0;
    int dy = 0;
    raw.buttons = input.RelativeMouseState(&dx, &dy);
    // However many steps are pending, one read passes on only their direction: 3 becomes 1, -2
    // becomes -1, and the rest is dropped by the reset below.
    raw.wheel_step = devices->pending_wheel > 0 ? 1 : devices->pending_wheel < 0 ? -1 : 0;
    devices->pending_wheel = 0;
    if (devices->pointer_visible) {
        input.MouseInWindow(devices->window, &raw.x, &raw.y);
        WindowToScreen(&raw.x, &raw.y);
    } else {
        record.x = SaturatedSum(record.x, dx);
        record.y = SaturatedSum(record.y, dy);
        raw.x = record.x;
        raw.y = record.y;
    }
    return raw;
}

}  // namespace

// Movement is the distance from last_x and last_y, which only a consuming read moves up. With
// last_x at 100, a plain read at 130 reports 30 and one at 150 reports 50; after a consuming read
// at 150 the next movement starts from there.
void ReadMouse(InputDevices* devices, MouseReading* reading, bool consume) {
    const RawMouse raw = ReadRaw(devices);
    MouseRecord& record = devices->mice[devices->current_mouse];
    const std::int32_t wheel = SaturatedSum(record.wheel, raw.wheel_step);
    reading->left = (raw.buttons & platform::kLeftButton) ? 1 : 0;
    reading->right = (raw.buttons & platform::kRightButton) ? 1 : 0;
    reading->middle = (raw.buttons & platform::kMiddleButton) ? 1 : 0;
    reading->move_x = Saturate<std::int16_t>(static_cast<std::int64_t>(raw.x) - record.last_x);
    reading->move_y = Saturate<std::int16_t>(static_cast<std::int64_t>(raw.y) - record.last_y);
    reading->wheel = Saturate<std::int16_t>(wheel);
    // ReadRaw has already cleared the pending steps, so the sum is kept in the record or this step
    // would be lost to the next read.
    if (!consume) {
        record.wheel = wheel;
        return;
    }
    // With the pointer hidden ReadRaw has already advanced the record; a visible pointer's
    // position is stored only here, and SetMouseVisible later puts the pointer back at it.
    if (devices->pointer_visible) {
        record.x = raw.x;
        record.y = raw.y;
    }
    record.last_x = record.x;
    record.last_y = record.y;
    record.wheel = 0;
}

void AddMouseWheel(int steps) {
    if (g_input != nullptr) g_input->pending_wheel = SaturatedSum(g_input->pending_wheel, steps);
}

bool AnyMouseButtonDown() {
    if (g_input == nullptr) return false;
    // This also discards movement and wheel gathered so far, so a later MouseAxis counts from this
    // call.
    ConsumeMouseMovement();
    MouseReading reading;
    ReadMouse(g_input, &reading, false);
    return reading.left || reading.right || reading.middle;
}

// Works by a consuming read, so a MouseAxis call that follows reports only what moved after this
// one.
void MouseState(int* x, int* y, int* left, int* right) {
    *x = *y = *left = *right = 0;
    if (g_input == nullptr) return;
    MouseReading reading;
    ReadMouse(g_input, &reading, true);
    *left = reading.left;
    *right = reading.right;
    const MouseRecord& record = g_input->mice[g_input->current_mouse];
    int width = 0;
    int height = 0;
    if (g_input->screen_size != nullptr) g_input->screen_size(&width, &height);
    // The upper bound is the width itself, so a width of 800 allows 0 to 800. std::max keeps the
    // bounds in order, which std::clamp requires; without a screen_size callback both coordinates
    // become 0.
    int mx = std::clamp(record.last_x, 0, std::max(width, 0));
    int my = std::clamp(record.last_y, 0, std::max(height, 0));
    const LogicalResolution& logical = Logical();
    // A scale of zero cannot be divided by; the position then stays in screen pixels.
    if (logical.logical_scale != 0.0f) {
        mx = ToLogical(mx, logical.logical_offset_x, logical.logical_scale);
        my = ToLogical(my, logical.logical_offset_y, logical.logical_scale);
    }
    *x = mx;
    *y = my;
}

void MouseState(double* x, double* y, double* left, double* right) {
    int ix = 0;
    int iy = 0;
    int il = 0;
    int ir = 0;
    MouseState(&ix, &iy, &il, &ir);
    *x = ix;
    *y = iy;
    *left = il;
    *right = ir;
}

// Each call takes a fresh sample without consuming it, so values for x and y asked one after the
// other may come from different moments, and movement keeps adding up until a consuming read.
int MouseAxis(int which) {
    if (g_input == nullptr) return 0;
    MouseReading reading;
    ReadMouse(g_input, &reading, false);
    switch (which) {
        case 0:
            return reading.move_x;
        case 1:
            return reading.move_y;
        case 2:
            return reading.wheel;
        case 3:
            return reading.left;
        case 4:
            return reading.right;
        case 5:
            return reading.middle;
        default:
            return 0;
    }
}

void SetMouseVisible(bool visible) {
    InputDevices* devices = g_input;
    if (devices == nullptr) return;
    platform::InputPlatform& input = platform::CurrentInput();
    if (devices->mouse_device) {
        devices->mouse_cooperation = visible ? kNonExclusive : kExclusive;
        std::string failure;
        // A failed switch is only logged; the cursor and pointer_visible still change below.
        if (!input.SetRelativeMouseMode(!visible, failure))
            WriteLogF("mouse: no relative mode (%s)\n", failure.c_str());
    }
    if (visible) {
        // Only a change from hidden to visible moves the pointer, to where the hidden movement has
        // led; one already visible stays put. The test needs the old flag, so pointer_visible is
        // written last.
        if (!devices->pointer_visible) {
            const MouseRecord& record = devices->mice[devices->current_mouse];
            int wx = record.x;
            int wy = record.y;
            ScreenToWindow(&wx, &wy);
            input.WarpMouseInWindow(devices->window, wx, wy);
        }
        input.ShowCursor(true);
    } else {
        input.ShowCursor(false);
    }
    devices->pointer_visible = visible ? 1 : 0;
}

void ApplyPointerVisibility(bool visible) { SetMouseVisible(visible); }

void SetMousePosition(int x, int y) {
    if (g_input == nullptr) return;
    MouseRecord& record = g_input->mice[g_input->current_mouse];
    // Position and movement base change together, so the jump itself does not count as movement.
    // Only the record changes here; the system pointer is not moved.
    record.x = record.last_x = x;
    record.y = record.last_y = y;
}

int MouseCount() { return 1; }

void SelectMouse(int index) {
    // Beyond the most mice a system reports there is nothing to select.
    if (g_input == nullptr || index < 0 || index >= kMaxMice) return;
    // Selecting 3 with one record grows the list to four, the new ones with default values.
    // Growing may move the records, so no reference to one may be held across this call.
    if (index >= static_cast<int>(g_input->mice.size())) g_input->mice.resize(index + 1);
    g_input->current_mouse = index;
}

void ConsumeMouseMovement() {
    if (g_input == nullptr) return;
    const int selected = g_input->current_mouse;
    MouseReading reading;
    // ReadMouse finds its record through current_mouse, so each index is selected in turn and the
    // caller's choice is restored afterwards.
    for (int i = 0; i < static_cast<int>(g_input->mice.size()); ++i) {
        g_input->current_mouse = i;
        ReadMouse(g_input, &reading, true);
    }
    g_input->current_mouse = selected;
}

}  // namespace tessary
