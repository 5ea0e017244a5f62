// SPDX-License-Identifier: Zlib
// Developer diagnostics over the core error state (see debugging.h).
#include "runtime/frame/debugging.h"

#include <cstdio>

#include "runtime/core/errors_internal.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/frame/pump.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/process.h"
#include "runtime/values/number_text.h"

namespace tessary {

RtString ErrorText() {
    const int code = Errors().last_error;
    char text[64];
    std::snprintf(text, sizeof text, "%.4d %s", code, ErrorCodeText(code));
    return RtString(text);
}

void DebugOutput(const RtString& text) { DebuggerText(text.c_str()); }

void AssertValue(int value) {
    if (value != 0) return;
    DebugOutput(RtString("Assertion: Value = ") + FormatReal(0.0) + "\n");
    RaiseError(kErrAssert);
    EndProgramAfterError();
}

void DebugBreak(int value) {
    if (!platform::DebuggerAttached()) return;
    char text[32];
    std::snprintf(text, sizeof text, "BP%x", static_cast<unsigned>(value));
    platform::WriteDebuggerText(text);
    // Drop what piled up while the program stood still, and come back to the front.
    ClearPausedFlag();
    if (g_input != nullptr) {
        PollKeyboard(g_input, true);
        MouseReading reading;
        ReadMouse(g_input, &reading, true);
    }
    Flags().activate_request = 1;
}

void OpenConsole() {}

}  // namespace tessary
