// The demo autopilot. On the title screen it presses S; in play it dodges enemy
// missiles and enemies coming down onto the ship, otherwise lines up under the
// lowest enemy and fires with one press per shot; after a game over it waits a
// moment and presses C. Its keys are merged into every keyboard read of the
// input platform, the same path real key presses take.
#include "game/autopilot.h"

#include <array>
#include <cstdlib>

#include "game/game.h"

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

    bool Init(std::string& failure) override { return inner_.Init(failure); }
    void Quit() override { inner_.Quit(); }
    void KernelVersion(int* major, int* minor) override { inner_.KernelVersion(major, minor); }
    bool PumpAndCheckFocus(platform::WindowHandle window) override {
        inner_.PumpAndCheckFocus(window);
        return true;
    }
    bool HasFocus(platform::WindowHandle window) override {
        acquired_ = inner_.HasFocus(window);
        return true;
    }
    bool HasKeyboard() override {
        inner_.HasKeyboard();
        return true;
    }
    void KeyboardState(std::uint8_t states[platform::kKeyCount]) override {
        if (acquired_) inner_.KeyboardState(states);
        for (int code = 0; code < platform::kKeyCount; ++code) {
            if (g_keys[code]) states[code] = platform::kKeyDownBit;
        }
    }
    int KeyCharacter(int scan_code, const platform::KeyModifiers& modifiers) override {
        return inner_.KeyCharacter(scan_code, modifiers);
    }
    platform::KeyModifiers LockKeys() override { return inner_.LockKeys(); }
    void MouseInWindow(platform::WindowHandle window, int* x, int* y) override {
        inner_.MouseInWindow(window, x, y);
    }
    int GlobalMouseState(int* x, int* y) override { return inner_.GlobalMouseState(x, y); }
    void WarpMouseInWindow(platform::WindowHandle window, int x, int y) override {
        inner_.WarpMouseInWindow(window, x, y);
    }
    void WarpMouseGlobal(int x, int y) override { inner_.WarpMouseGlobal(x, y); }
    void ShowCursor(bool visible) override { inner_.ShowCursor(visible); }
    bool HasMouse() override { return inner_.HasMouse(); }
    bool SetRelativeMouseMode(bool relative, std::string& failure) override {
        return inner_.SetRelativeMouseMode(relative, failure);
    }
    int RelativeMouseState(int* dx, int* dy) override { return inner_.RelativeMouseState(dx, dy); }
    int NumJoysticks() override { return inner_.NumJoysticks(); }
    int JoystickInstanceIdAt(int device_index) override {
        return inner_.JoystickInstanceIdAt(device_index);
    }
    platform::JoystickHandle JoystickOpen(int device_index, std::string& failure) override {
        return inner_.JoystickOpen(device_index, failure);
    }
    void JoystickClose(platform::JoystickHandle joystick) override {
        inner_.JoystickClose(joystick);
    }
    const char* JoystickName(platform::JoystickHandle joystick) override {
        return inner_.JoystickName(joystick);
    }
    void JoystickGuid(platform::JoystickHandle joystick,
                      std::uint8_t guid[platform::kJoystickGuidBytes]) override {
        inner_.JoystickGuid(joystick, guid);
    }
    int JoystickInstanceId(platform::JoystickHandle joystick) override {
        return inner_.JoystickInstanceId(joystick);
    }
    bool JoystickRead(platform::JoystickHandle joystick, platform::JoystickState* state) override {
        return inner_.JoystickRead(joystick, state);
    }
    bool JoystickHasRumble(platform::JoystickHandle joystick) override {
        return inner_.JoystickHasRumble(joystick);
    }
    bool JoystickRumble(platform::JoystickHandle joystick, std::uint16_t strength,
                        std::uint32_t ms) override {
        return inner_.JoystickRumble(joystick, strength, ms);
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
