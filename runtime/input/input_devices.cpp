// SPDX-License-Identifier: Zlib
// Opening and closing the input devices: InitInput with its log lines, ReleaseInput,
// and the joystick table kept up to date when joysticks come and go.
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/log.h"
#include "runtime/graphics/screen_mapping.h"
#include "runtime/input/input_devices.h"

namespace tessary {

InputDevices* g_input = nullptr;

namespace {

void Recount(InputDevices* devices) {
    int count = 0;
    for (platform::JoystickHandle joystick : devices->joysticks) {
        if (joystick != nullptr) ++count;
    }
    devices->joystick_count = count;
}

// The number for a device with this GUID (the rules are in input.h); -1 when all
// ten are held by connected devices.
int ChooseSlot(const InputDevices* devices, const std::uint8_t* guid) {
    auto unplugged = [devices](int slot) {
        return devices->joysticks[slot] == nullptr && devices->joystick_remembered[slot];
    };
    for (int slot = 0; slot < kMaxJoysticks; ++slot) {
        if (unplugged(slot) &&
            std::memcmp(devices->joystick_guids[slot], guid, platform::kJoystickGuidBytes) == 0) {
            return slot;
        }
    }
    for (int slot = 0; slot < kMaxJoysticks; ++slot) {
        if (devices->joysticks[slot] == nullptr && !devices->joystick_remembered[slot]) return slot;
    }
    int oldest = -1;
    for (int slot = 0; slot < kMaxJoysticks; ++slot) {
        if (unplugged(slot) && (oldest < 0 || devices->joystick_unplugged_at[slot] <
                                                  devices->joystick_unplugged_at[oldest])) {
            oldest = slot;
        }
    }
    return oldest;
}

// Opens the joystick at `device_index` under its number; a full table or a device
// that cannot be opened leaves it out.
void OpenIntoSlot(InputDevices* devices, int device_index) {
    platform::InputPlatform& input = platform::CurrentInput();
    std::string failure;
    platform::JoystickHandle joystick = input.JoystickOpen(device_index, failure);
    if (joystick == nullptr) {
        WriteLogF("joystick: cannot open device %d (%s)\n", device_index, failure.c_str());
        return;
    }
    std::uint8_t guid[platform::kJoystickGuidBytes] = {};
    input.JoystickGuid(joystick, guid);
    const int slot = ChooseSlot(devices, guid);
    if (slot < 0) {
        input.JoystickClose(joystick);
        return;
    }
    devices->joysticks[slot] = joystick;
    std::memcpy(devices->joystick_guids[slot], guid, platform::kJoystickGuidBytes);
    devices->joystick_remembered[slot] = true;
    devices->joystick_unplugged_at[slot] = 0;
    // The platform has one name where two were expected: instance name, product name.
    const char* name = input.JoystickName(joystick);
    std::snprintf(devices->joystick_names[slot], kJoystickNameBytes, "%s, %s", name, name);
}

// The number stays remembered for the device's GUID.
void CloseSlot(InputDevices* devices, int slot) {
    platform::CurrentInput().JoystickClose(devices->joysticks[slot]);
    devices->joysticks[slot] = nullptr;
    devices->joystick_names[slot][0] = '\0';
    devices->joystick_unplugged_at[slot] = ++devices->joystick_unplugs;
}

// Puts the pointer where the mouse record is: screen pixels, in a window that
// may show the screen smaller.
void MovePointerTo(platform::InputPlatform& input, platform::WindowHandle window,
                   const MouseRecord& mouse) {
    int x = mouse.x;
    int y = mouse.y;
    ScreenToWindow(&x, &y);
    input.WarpMouseInWindow(window, x, y);
}

}  // namespace

void InitInput(InputDevices* devices, platform::WindowHandle window,
               void (*screen_size)(int* width, int* height), bool hide_mouse) {
    platform::InputPlatform& input = platform::CurrentInput();
    devices->current_mouse = 0;
    devices->window = window;
    devices->screen_size = screen_size;
    std::string failure;
    devices->services = input.Init(failure);
    if (!devices->services) {
        WriteLog("No DX_Input\n");
        WriteLogF("input: %s\n", failure.c_str());
    }

    MouseRecord& mouse = devices->mice[0];
    int x = 0;
    int y = 0;
    input.MouseInWindow(devices->window, &x, &y);
    WindowToScreen(&x, &y);
    mouse.x = mouse.last_x = x;
    mouse.y = mouse.last_y = y;
    devices->key_states.fill(0);
    // Without the services there is no fallback joystick source on this platform.
    if (!devices->services) return;

    // A device is acquired for the window while the window has the keyboard focus.
    devices->keyboard_device = input.HasKeyboard();
    if (devices->keyboard_device && !input.HasFocus(devices->window)) {
        WriteLog("can't aquire keyboard - first try\n");
    }

    devices->pointer_visible = 0;
    if (hide_mouse) {
        if (input.HasMouse()) {
            devices->mouse_cooperation = 5;
            if (!input.SetRelativeMouseMode(true, failure)) {
                WriteLog("No DX_Mouse\n");
                WriteLogF("mouse: no relative mode (%s)\n", failure.c_str());
            } else {
                devices->mouse_device = true;
                if (!input.HasFocus(devices->window)) WriteLog("can't aquire mouse - first try\n");
            }
        }
    } else {
        MovePointerTo(input, devices->window, mouse);
        input.ShowCursor(true);
        devices->pointer_visible = 1;
    }

    const int attached = input.NumJoysticks();
    for (int i = 0; i < attached; ++i) OpenIntoSlot(devices, i);
    Recount(devices);
}

void ReleaseInput(InputDevices* devices) {
    if (devices == nullptr) return;
    platform::InputPlatform& input = platform::CurrentInput();
    std::string failure;
    if (devices->mouse_device) input.SetRelativeMouseMode(false, failure);
    const MouseRecord& mouse = devices->mice[devices->current_mouse];
    if (!devices->pointer_visible) MovePointerTo(input, devices->window, mouse);
    input.ShowCursor(true);
    devices->pointer_visible = 1;
    devices->mouse_device = false;
    devices->keyboard_device = false;
    for (int slot = 0; slot < kMaxJoysticks; ++slot) {
        if (devices->joysticks[slot] != nullptr) CloseSlot(devices, slot);
    }
    devices->joystick_count = 0;
    if (devices->services) {
        input.Quit();
        devices->services = false;
    }
}

void JoystickAdded(int device_index) {
    InputDevices* devices = g_input;
    if (devices == nullptr || !devices->services) return;
    platform::InputPlatform& input = platform::CurrentInput();
    // Devices present at start-up are announced again by the first pump.
    const int id = input.JoystickInstanceIdAt(device_index);
    for (platform::JoystickHandle joystick : devices->joysticks) {
        if (joystick != nullptr && input.JoystickInstanceId(joystick) == id) return;
    }
    OpenIntoSlot(devices, device_index);
    Recount(devices);
}

void JoystickRemoved(int instance_id) {
    InputDevices* devices = g_input;
    if (devices == nullptr || !devices->services) return;
    platform::InputPlatform& input = platform::CurrentInput();
    for (int slot = 0; slot < kMaxJoysticks; ++slot) {
        platform::JoystickHandle joystick = devices->joysticks[slot];
        if (joystick != nullptr && input.JoystickInstanceId(joystick) == instance_id) {
            CloseSlot(devices, slot);
        }
    }
    Recount(devices);
}

}  // namespace tessary
