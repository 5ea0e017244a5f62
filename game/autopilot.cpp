// The demo autopilot. On the title screen it presses S; in play it dodges enemy
// missiles and enemies coming down onto the ship, otherwise lines up under the
// lowest enemy and fires with one press per shot; after a game over it waits a
// moment and presses C. Its keys are merged into every keyboard read of the
// input platform, the same path real key presses take.
#include "game/autopilot.h"

#include <array>
#include <cstdlib>

#include "game/game.h"
#include "runtime/platform/input_platform.h"

using namespace tessary;
namespace platform = tessary::platform;

namespace {

constexpr int kGameOverPauseFrames = 90;
constexpr int kShipHalf = 24;
constexpr int kDangerHeight = 260;
constexpr int kAimTolerance = 12;

std::array<bool, platform::kKeyCount> g_keys{};
int g_game_over_frames = 0;
bool g_fired_last_frame = false;

// Forwards every operation to the platform that was in use, adding the demo's
// keys to each keyboard read. The window counts as active so that the demo runs
// unattended, and a keyboard that cannot be taken still reads the demo's keys.
class DemoKeyboard final : public platform::InputPlatform {
public:
    explicit DemoKeyboard(platform::InputPlatform& inner) : inner_(inner) {}

    bool Start() override { return inner_.Start(); }
    void Stop() override { inner_.Stop(); }
    void SystemVersion(int* major, int* minor) override { inner_.SystemVersion(major, minor); }
    bool WindowActive(platform::WindowHandle window) override {
        inner_.WindowActive(window);
        return true;
    }
    bool OpenKeyboard() override {
        inner_.OpenKeyboard();
        return true;
    }
    bool AcquireKeyboard(platform::WindowHandle window) override {
        acquired_ = inner_.AcquireKeyboard(window);
        return true;
    }
    void CloseKeyboard() override { inner_.CloseKeyboard(); }
    void ReadKeyboard(std::uint8_t states[platform::kKeyCount]) override {
        if (acquired_) inner_.ReadKeyboard(states);
        for (int code = 0; code < platform::kKeyCount; ++code) {
            if (g_keys[code]) states[code] = platform::kKeyDownBit;
        }
    }
    int KeyCharacter(int scan_code, const platform::KeyModifiers& modifiers) override {
        return inner_.KeyCharacter(scan_code, modifiers);
    }
    bool CapsLockOn() override { return inner_.CapsLockOn(); }
    bool NumLockOn() override { return inner_.NumLockOn(); }
    void PointerInWindow(platform::WindowHandle window, int* x, int* y) override {
        inner_.PointerInWindow(window, x, y);
    }
    void PointerOnScreen(int* x, int* y) override { inner_.PointerOnScreen(x, y); }
    void MovePointerInWindow(platform::WindowHandle window, int x, int y) override {
        inner_.MovePointerInWindow(window, x, y);
    }
    void MovePointerOnScreen(int x, int y) override { inner_.MovePointerOnScreen(x, y); }
    int PointerButtons() override { return inner_.PointerButtons(); }
    void ShowPointer(bool visible) override { inner_.ShowPointer(visible); }
    bool OpenMouse() override { return inner_.OpenMouse(); }
    bool SetMouseExclusive(platform::WindowHandle window, bool exclusive) override {
        return inner_.SetMouseExclusive(window, exclusive);
    }
    bool AcquireMouse(platform::WindowHandle window) override {
        return inner_.AcquireMouse(window);
    }
    void UnacquireMouse() override { inner_.UnacquireMouse(); }
    bool ReadMouseDevice(int* dx, int* dy, int* buttons) override {
        return inner_.ReadMouseDevice(dx, dy, buttons);
    }
    void CloseMouse() override { inner_.CloseMouse(); }
    int JoystickDeviceCount() override { return inner_.JoystickDeviceCount(); }
    int JoystickDeviceInstanceId(int device_index) override {
        return inner_.JoystickDeviceInstanceId(device_index);
    }
    platform::JoystickHandle OpenJoystick(int device_index) override {
        return inner_.OpenJoystick(device_index);
    }
    void CloseJoystick(platform::JoystickHandle joystick) override {
        inner_.CloseJoystick(joystick);
    }
    const char* JoystickDeviceName(platform::JoystickHandle joystick) override {
        return inner_.JoystickDeviceName(joystick);
    }
    void JoystickGuid(platform::JoystickHandle joystick,
                      std::uint8_t guid[platform::kJoystickGuidBytes]) override {
        inner_.JoystickGuid(joystick, guid);
    }
    int JoystickInstanceId(platform::JoystickHandle joystick) override {
        return inner_.JoystickInstanceId(joystick);
    }
    bool ReadJoystick(platform::JoystickHandle joystick, platform::JoystickState* state) override {
        return inner_.ReadJoystick(joystick, state);
    }
    bool JoystickCanRumble(platform::JoystickHandle joystick) override {
        return inner_.JoystickCanRumble(joystick);
    }
    bool RumbleJoystick(platform::JoystickHandle joystick, std::uint16_t strength,
                        std::uint32_t ms) override {
        return inner_.RumbleJoystick(joystick, strength, ms);
    }

private:
    platform::InputPlatform& inner_;
    bool acquired_ = true;
};

// The horizontal move (-1, 0, 1) that takes the ship out of the column of the
// nearest thing about to land on it, or 0 when nothing threatens.
int DodgeDirection() {
    const int ship = player.x + kShipHalf;
    int nearest_y = -1;
    int threat_x = 0;
    auto consider = [&](int x, int y, int reach) {
        if (y < player.y - kDangerHeight || y > player.y + kShipHalf) return;
        if (std::abs(x + kShipHalf - ship) > reach) return;
        if (y > nearest_y) {
            nearest_y = y;
            threat_x = x + kShipHalf;
        }
    };
    for (int i = 0; i <= enemy_missiles.Extent(0) - 1; ++i) {
        consider(enemy_missiles.At(i).x, enemy_missiles.At(i).y, 2 * kShipHalf);
    }
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        consider(enemies.At(i).x, enemies.At(i).y, 3 * kShipHalf);
    }
    if (nearest_y < 0) return 0;
    const bool room_left = player.x > 3 * kShipHalf;
    const bool room_right = player.x < GameState.screen_width - 5 * kShipHalf;
    if (threat_x >= ship) return room_left ? -1 : 1;
    return room_right ? 1 : -1;
}

// The on-screen enemy lowest above the ship, or -1.
int TargetEnemy() {
    int best = -1;
    for (int i = 0; i <= enemies.Extent(0) - 1; ++i) {
        const auto& e = enemies.At(i);
        if (e.y < 0 || e.y > player.y - 2 * kShipHalf ||
            e.x > GameState.screen_width - 2 * kShipHalf) {
            continue;
        }
        if (best < 0 || e.y > enemies.At(best).y) best = i;
    }
    return best;
}

void PlanPlay() {
    int move = DodgeDirection();
    bool fire = false;
    if (move == 0) {
        const int target = TargetEnemy();
        if (target >= 0) {
            const int dx = enemies.At(target).x - player.x;
            if (dx > kAimTolerance) move = 1;
            if (dx < -kAimTolerance) move = -1;
            fire = std::abs(dx) <= 2 * kAimTolerance;
        }
    }
    g_keys[kKeyLeft] = move < 0;
    g_keys[kKeyRight] = move > 0;
    // Releasing between shots: the fire latch wants one press per shot.
    g_keys[kKeyFire] = fire && !g_fired_last_frame;
    g_fired_last_frame = g_keys[kKeyFire];
}

}  // namespace

void StartAutopilot() {
    static DemoKeyboard demo(platform::CurrentInput());
    platform::SetInputPlatform(&demo);
}

void PlanAutopilotKeys() {
    g_keys.fill(false);
    if (GameState.screen == ScreenState::kTitle) {
        g_keys[kKeyStart] = true;
    } else if (GameState.screen == ScreenState::kPlay) {
        g_game_over_frames = 0;
        PlanPlay();
    } else if (GameState.screen == ScreenState::kGameOver) {
        g_keys[kKeyContinue] = ++g_game_over_frames > kGameOverPauseFrames;
    }
}
