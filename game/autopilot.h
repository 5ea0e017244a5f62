// The self-playing demo: decides each frame which keys a player would hold and
// feeds them to the runtime's keyboard sampling, so the game reads them through
// KeyDown exactly like keys pressed on the keyboard.
#pragma once

// Puts the demo keyboard in front of the input platform in use.
void StartAutopilot();
// Chooses the keys for the next keyboard sample from the state of the game.
void PlanAutopilotKeys();
