// SPDX-License-Identifier: Zlib
// The message pump and the window procedure: window events are handled only
// here, inside ShowFrame, the input waits and the window operations. Also the
// pause state and the blocking waits for activity.
#pragma once

#include "runtime/core/named_routines.h"
#include "runtime/frame/gl_device.h"
#include "runtime/frame/pause.h"
#include "runtime/platform/platform.h"

namespace tessary {

struct FrameFlags {
    int paused = 0;  // window inactive while auto_pause is on
    int auto_pause = 1;
    int escape_ends = 1;       // Esc ends the program
    int activate_request = 0;  // bring the window to the front at the next frame
};

FrameFlags& Flags();

// Takes every pending event (after waiting for one when `wait`), lets the message
// routine see it, queues typed characters and runs the window procedure. Always true.
bool PumpMessages(OpenGLZuridedi* device, NamedRoutine message_routine, bool wait);
// The event the message routine is called for; kNone outside that call.
const platform::Event& PendingMessage();
// The routine registered as "TSY_WIN32_MSG", looked up on first use; null when absent.
NamedRoutine WindowMessageRoutine();

// Close ends the program; focus changes pause and resume (not in debug mode);
// joystick and wheel events go to the input devices.
void WindowProcedure(const platform::Event& event);

// Start-up's reset of the pause state; no hook runs.
void ClearPausedFlag();

// Reads every mouse once with its movement consumed, so that the next frame's
// movement starts from here.
}  // namespace tessary
