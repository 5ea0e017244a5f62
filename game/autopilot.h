// SPDX-License-Identifier: Zlib
// The self-playing demo: decides each frame which keys a player would hold and
// presses them through the runtime's key overlay, so the game reads them through
// KeyDown exactly like keys pressed on the keyboard.
#pragma once

namespace vexolids {

// Starts the demo's key overlay, with no key down yet.
void StartAutopilot();
// Chooses the keys for the next keyboard sample from the state of the game.
void PlanAutopilotKeys();

}  // namespace vexolids
