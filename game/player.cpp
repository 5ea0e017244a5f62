// SPDX-License-Identifier: Zlib
// The player's ship: steering by keys and joystick, firing with a latch per input
// so that a held key or button fires once, and the player's missiles.
#include "game/game.h"
#include "game/options.h"

using namespace tessary;
using __TESSARY__::PlayerClass;
using __TESSARY__::PlayerMissileClass;

namespace vexolids {

void ResetPlayer() {
    player.speed = kPlayerSpeed;
    player.x = static_cast<std::int32_t>(GameState.screen_width * 0.5);
    player.y = static_cast<std::int32_t>(GameState.screen_height - kPlayerBottomGap);
}

void UpdatePlayer(PlayerClass& p) {
    // The limits act before this frame's input, so a held key leaves the ship one
    // step past a limit and the next frame pushes it back.
    if (p.x > GameState.screen_width - kPlayerRightGap) p.x -= p.speed;
    if (p.x < 0) p.x += p.speed;
    if (KeyDown(kKeyLeft) == 1) p.x -= p.speed;
    if (KeyDown(kKeyRight) == 1) p.x += p.speed;
    if (KeyDown(kKeyFire) == 1 && GameState.fire_key_latch == 0) {
        StartSound(kFireSound, 0, GameState.sound_volume);
        GameState.fire_key_latch = 1;
        SpawnPlayerMissile();
    }
    if (KeyDown(kKeyFire) == 0) GameState.fire_key_latch = 0;

    const int stick = SteeringJoystick();
    const double j = JoystickX(stick);
    if (j > kJoystickDeadZone) {
        p.x += p.speed;
    } else if (j < -kJoystickDeadZone) {
        p.x -= p.speed;
    }
    const int b = JoystickButton(stick, 0);
    if (b == kJoystickFirePressed && GameState.fire_button_latch == 0) {
        StartSound(kFireSound, 0, GameState.sound_volume);
        SpawnPlayerMissile();
        GameState.fire_button_latch = 1;
    }
    if (b == 0) GameState.fire_button_latch = 0;
}

void DrawPlayer(const PlayerClass& p) { DrawSlotImage(kPlayerSprite, p.x, p.y); }

void SpawnPlayerMissile() {
    PlayerMissileClass m;
    m.x = player.x;
    m.y = player.y - kPlayerMissileLift;
    player_missiles.PushBack(m);
}

void DrawPlayerMissile(const PlayerMissileClass& m) {
    DrawSlotImage(kPlayerMissileSprite, m.x, m.y);
}

bool MovePlayerMissile(PlayerMissileClass& m) {
    if (m.y < 0) return true;
    m.y -= 1;
    return false;
}

}  // namespace vexolids
