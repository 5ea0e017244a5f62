// SPDX-License-Identifier: Zlib
// A real SDL joystick without hardware (SDL's virtual joystick driver), so tests can
// drive the SDL input platform's joystick path end to end: six axes, 32 buttons, one
// hat, and motors that record the last rumble request.
#pragma once

#include <cstdint>

namespace tessary::platform::fake {

class VirtualJoystick {
public:
    explicit VirtualJoystick(const char* name);
    // Detaches the joystick when it is still attached.
    ~VirtualJoystick();
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    bool ok() const { return handle_ != nullptr; }
    // Its current device index, as JoystickAdded expects it; -1 once detached.
    int DeviceIndex() const;
    int InstanceId() const { return instance_id_; }

    // Values take effect at the platform's next joystick update.
    void SetAxis(int axis, std::int16_t value);
    void SetButton(int button, bool down);
    // Hat direction as x, y in -1..1 (y -1 = up).
    void SetHat(int x, int y);
    void Detach();

    int rumble_low() const { return rumble_low_; }
    int rumble_high() const { return rumble_high_; }

private:
    static int Rumble(void* self, std::uint16_t low, std::uint16_t high);

    void* handle_ = nullptr;
    int instance_id_ = -1;
    int rumble_low_ = -1;
    int rumble_high_ = -1;
};

}  // namespace tessary::platform::fake
