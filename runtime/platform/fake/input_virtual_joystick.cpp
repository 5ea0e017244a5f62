// SPDX-License-Identifier: Zlib
// SDL's virtual joystick driver behind VirtualJoystick.
#include "runtime/platform/fake/input_virtual_joystick.h"

#include <SDL.h>

namespace tessary::platform::fake {

// Attaches a software joystick to SDL and keeps it open, so input set here reaches SDL as if from
// a device. The open handle is the shared state: while it is null the setters return at once and
// DeviceIndex gives -1. SDL receives this object's address as userdata and passes it back to
// Rumble, so the object must stay at one address while attached. Detach undoes the attachment and
// may run before the destructor, which calls it again.
VirtualJoystick::VirtualJoystick(const char* name) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 6;
    desc.nbuttons = 32;
    desc.nhats = 1;
    desc.name = name;
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) { return Rumble(self, low, high); };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return;
    instance_id_ = SDL_JoystickGetDeviceInstanceID(index);
    handle_ = SDL_JoystickOpen(index);
}

VirtualJoystick::~VirtualJoystick() {
    Detach();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Searches by instance id on each call because device indices shift when other joysticks come or
// go, while the instance id stays the same.
int VirtualJoystick::DeviceIndex() const {
    if (handle_ == nullptr) return -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_id_) return i;
    }
    return -1;
}

void VirtualJoystick::SetAxis(int axis, std::int16_t value) {
    if (handle_ != nullptr)
        SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(handle_), axis, value);
}

void VirtualJoystick::SetButton(int button, bool down) {
    if (handle_ == nullptr) return;
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(handle_), button,
                                 down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualJoystick::SetHat(int x, int y) {
    if (handle_ == nullptr) return;
    // Each axis adds its own bit, so diagonals combine: x -1 and y -1 give left | up, 0x08 | 0x01
    // = 0x09.
    Uint8 hat = SDL_HAT_CENTERED;
    if (x < 0) hat |= SDL_HAT_LEFT;
    if (x > 0) hat |= SDL_HAT_RIGHT;
    if (y < 0) hat |= SDL_HAT_UP;
    if (y > 0) hat |= SDL_HAT_DOWN;
    SDL_JoystickSetVirtualHat(static_cast<SDL_Joystick*>(handle_), 0, hat);
}

void VirtualJoystick::Detach() {
    // Looked up first, since DeviceIndex gives -1 once handle_ is null.
    const int index = DeviceIndex();
    if (handle_ == nullptr) return;
    SDL_JoystickClose(static_cast<SDL_Joystick*>(handle_));
    handle_ = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
}

int VirtualJoystick::Rumble(void* self, std::uint16_t low, std::uint16_t high) {
    auto* joystick = static_cast<VirtualJoystick*>(self);
    // Widened to int, so a request of 0 (motors off) stays distinct from the initial -1.
    joystick->rumble_low_ = low;
    joystick->rumble_high_ = high;
    return 0;
}

}  // namespace tessary::platform::fake
