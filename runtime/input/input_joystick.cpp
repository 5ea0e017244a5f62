// SPDX-License-Identifier: Zlib
// Joystick readings: the raw 80-byte state, axes scaled to -1..1, hats as directions,
// button bytes, the digital view of joystick 0, names and rumble.
#include <algorithm>
#include <cmath>

#include "runtime/input/input_devices.h"

namespace tessary {
namespace {

enum Axis { kX, kY, kZ, kRotationX, kRotationY, kRotationZ };

// Full deflection; -32768 lands just beyond -1 and is clamped.
constexpr double kAxisScale = 32767.0;
constexpr double kDigitalScale = 30000.0;

platform::JoystickHandle Handle(const InputDevices* devices, int index) {
    if (devices == nullptr || index < 0 || index >= kMaxJoysticks) return nullptr;
    return devices->joysticks[index];
}

platform::JoystickState Read(int index) {
    platform::JoystickState state;
    ReadJoystick(g_input, &state, index);
    return state;
}

// NaN counts as no force, so the conversions below stay defined.
double ClampUnit(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -1.0, 1.0); }

double AxisValue(int index, Axis axis) {
    return std::clamp(Read(index).axes[axis] / kAxisScale, -1.0, 1.0);
}

}  // namespace

void ReadJoystick(InputDevices* devices, platform::JoystickState* state, int index) {
    *state = platform::JoystickState{};
    // A missing or unreadable joystick rests: hats centred rather than pointing up.
    std::fill(std::begin(state->pov), std::end(state->pov), platform::kHatCentred);
    platform::JoystickHandle joystick = Handle(devices, index);
    if (joystick == nullptr) return;
    platform::JoystickState read;
    if (platform::CurrentInput().JoystickRead(joystick, &read)) *state = read;
}

double JoystickX(int index) { return AxisValue(index, kX); }
double JoystickY(int index) { return AxisValue(index, kY); }
double JoystickZ(int index) { return AxisValue(index, kZ); }
double JoystickRotationX(int index) { return AxisValue(index, kRotationX); }
double JoystickRotationY(int index) { return AxisValue(index, kRotationY); }
double JoystickRotationZ(int index) { return AxisValue(index, kRotationZ); }

int JoystickButton(int index, int button) {
    if (button < 0 || button > 31) return 0;
    return Read(index).buttons[button];
}

int JoystickHatX(int index) {
    switch (Read(index).pov[0]) {
        case 4500:
        case 9000:
        case 13500:
            return 1;
        case 22500:
        case 27000:
        case 31500:
            return -1;
        default:
            return 0;
    }
}

int JoystickHatY(int index) {
    switch (Read(index).pov[0]) {
        case 0:
        case 4500:
        case 31500:
            return -1;
        case 13500:
        case 18000:
        case 22500:
            return 1;
        default:
            return 0;
    }
}

void JoystickDigital(int* x, int* y, int* button1, int* button2) {
    const platform::JoystickState state = Read(0);
    *x = static_cast<int>(state.axes[kX] / kDigitalScale);
    *y = static_cast<int>(state.axes[kY] / kDigitalScale);
    *button1 = state.buttons[0];
    *button2 = state.buttons[1];
}

void JoystickDigital(double* x, double* y, double* button1, double* button2) {
    int ix = 0;
    int iy = 0;
    int b1 = 0;
    int b2 = 0;
    JoystickDigital(&ix, &iy, &b1, &b2);
    *x = ix;
    *y = iy;
    *button1 = b1;
    *button2 = b2;
}

int JoystickCount() { return g_input != nullptr ? g_input->joystick_count : 0; }

RtString JoystickName(int index) {
    if (Handle(g_input, index) == nullptr) return RtString();
    return RtString(g_input->joystick_names[index]);
}

void JoystickRumble(int index, double seconds, double x, double y) {
    platform::JoystickHandle joystick = Handle(g_input, index);
    platform::InputPlatform& input = platform::CurrentInput();
    if (joystick == nullptr || !input.JoystickHasRumble(joystick)) return;
    x = ClampUnit(x);
    y = ClampUnit(y);
    // A constant force of magnitude 0..10000 becomes the motors' common strength; the
    // motors have no direction to give the force.
    const double magnitude = (x * x + y * y) * 10000.0 * 0.5;
    const auto strength = static_cast<std::uint16_t>(magnitude / 10000.0 * 65535.0);
    const double ms = std::isnan(seconds) ? 0.0 : std::clamp(seconds * 1000.0, 0.0, 4294967295.0);
    input.JoystickRumble(joystick, strength, static_cast<std::uint32_t>(ms));
}

}  // namespace tessary
