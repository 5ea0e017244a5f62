// Opening and closing the input devices: InitInput with its log lines, ReleaseInput,
// and the joystick table kept up to date when joysticks come and go.
#include <cstdio>
#include <cstring>

#include "runtime/core/log.h"
#include "runtime/frame/gl_device.h"
#include "runtime/frame/input.h"
#include "runtime/frame/window.h"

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
    platform::JoystickHandle joystick = input.OpenJoystick(device_index);
    if (joystick == nullptr) return;
    std::uint8_t guid[platform::kJoystickGuidBytes] = {};
    input.JoystickGuid(joystick, guid);
    const int slot = ChooseSlot(devices, guid);
    if (slot < 0) {
        input.CloseJoystick(joystick);
        return;
    }
    devices->joysticks[slot] = joystick;
    std::memcpy(devices->joystick_guids[slot], guid, platform::kJoystickGuidBytes);
    devices->joystick_remembered[slot] = true;
    devices->joystick_unplugged_at[slot] = 0;
    // The platform has one name where two were expected: instance name, product name.
    const char* name = input.JoystickDeviceName(joystick);
    std::snprintf(devices->joystick_names[slot], kJoystickNameBytes, "%s, %s", name, name);
}

// The number stays remembered for the device's GUID.
void CloseSlot(InputDevices* devices, int slot) {
    platform::CurrentInput().CloseJoystick(devices->joysticks[slot]);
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
    input.MovePointerInWindow(window, x, y);
}

}  // namespace

void InitInput(InputDevices* devices, bool hide_mouse) {
    platform::InputPlatform& input = platform::CurrentInput();
    devices->current_mouse = 0;
    devices->window = g_device != nullptr ? g_device->window : nullptr;
    devices->services = input.Start();
    if (!devices->services) WriteLog("No DX_Input\n");

    MouseRecord& mouse = devices->mice[0];
    int x = 0;
    int y = 0;
    input.PointerInWindow(devices->window, &x, &y);
    WindowToScreen(&x, &y);
    mouse.x = mouse.last_x = x;
    mouse.y = mouse.last_y = y;
    devices->key_states.fill(0);
    // Without the services there is no fallback joystick source on this platform.
    if (!devices->services) return;

    devices->keyboard_device = input.OpenKeyboard();
    if (devices->keyboard_device && !input.AcquireKeyboard(devices->window)) {
        WriteLog("can't aquire keyboard - first try\n");
    }

    devices->pointer_visible = 0;
    if (hide_mouse) {
        if (input.OpenMouse()) {
            devices->mouse_cooperation = 5;
            if (!input.SetMouseExclusive(devices->window, true)) {
                WriteLog("No DX_Mouse\n");
                input.CloseMouse();
            } else {
                devices->mouse_device = true;
                if (!input.AcquireMouse(devices->window))
                    WriteLog("can't aquire mouse - first try\n");
            }
        }
    } else {
        MovePointerTo(input, devices->window, mouse);
        input.ShowPointer(true);
        devices->pointer_visible = 1;
    }

    const int attached = input.JoystickDeviceCount();
    for (int i = 0; i < attached; ++i) OpenIntoSlot(devices, i);
    Recount(devices);
}

void ReleaseInput(InputDevices* devices) {
    if (devices == nullptr) return;
    platform::InputPlatform& input = platform::CurrentInput();
    if (devices->mouse_device) {
        input.UnacquireMouse();
        input.SetMouseExclusive(devices->window, false);
        input.AcquireMouse(devices->window);
    }
    const MouseRecord& mouse = devices->mice[devices->current_mouse];
    if (!devices->pointer_visible) MovePointerTo(input, devices->window, mouse);
    input.ShowPointer(true);
    devices->pointer_visible = 1;
    if (devices->mouse_device) {
        input.UnacquireMouse();
        input.CloseMouse();
        devices->mouse_device = false;
    }
    if (devices->keyboard_device) {
        input.CloseKeyboard();
        devices->keyboard_device = false;
    }
    for (int slot = 0; slot < kMaxJoysticks; ++slot) {
        if (devices->joysticks[slot] != nullptr) CloseSlot(devices, slot);
    }
    devices->joystick_count = 0;
    if (devices->services) {
        input.Stop();
        devices->services = false;
    }
}

void JoystickAdded(int device_index) {
    InputDevices* devices = g_input;
    if (devices == nullptr || !devices->services) return;
    platform::InputPlatform& input = platform::CurrentInput();
    // Devices present at start-up are announced again by the first pump.
    const int id = input.JoystickDeviceInstanceId(device_index);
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
