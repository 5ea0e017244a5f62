// Last-error state, error texts and the developer diagnostics channel.
#include "runtime/frame/errors.h"

#include <cstdio>

#include "runtime/frame/input.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/pump.h"
#include "runtime/platform/process.h"
#include "runtime/values/number_text.h"

namespace tessary {

namespace {
// Holds the last error and the source position for the whole program. SetSourcePosition moves the
// current line, RecordError copies it beside the error code, and the text and query functions read
// the result, so the position must be set before the statement that may fail.
ErrorState g_errors;
}

ErrorState& Errors() { return g_errors; }

// Code 0 is ignored rather than stored, so a later success does not wipe an earlier failure.
int RecordError(int code) {
    if (code == 0) return 0;
    g_errors.last_error = code;
    g_errors.error_line = g_errors.current_line;
    return code;
}

int RaiseError(int code) {
    if (RecordError(code) == 0) return 0;
    char text[32];
    // Hexadecimal here but decimal in ErrorText: code 21 prints as "error: 15" and reads "0021"
    // there.
    std::snprintf(text, sizeof text, "error: %x\n", static_cast<unsigned>(code));
    platform::PrintStdout(text);
    return code;
}

// Resets the code alone; error_line keeps the line of the last recorded error.
void ClearError() { g_errors.last_error = 0; }

int LastError() { return g_errors.last_error; }

const char* ErrorCodeText(int code) {
    switch (code) {
        case kErrSuccess:
            return "success";
        case kErrNoFile:
            return "no such file";
        case kErrOutOfMemory:
            return "out of memory";
        case kErrBounds:
            return "out of bounds";
        case kErrOutOfData:
            return "out of data";
        default:
            return "unknown error";
    }
}

RtString ErrorText() {
    char text[64];
    std::snprintf(text, sizeof text, "%.4d %s", g_errors.last_error,
                  ErrorCodeText(g_errors.last_error));
    return RtString(text);
}

void SetSourcePosition(int file_index, int line) {
    g_errors.current_file = file_index;
    g_errors.current_line = line;
}

void DebugOutput(const RtString& text) {
    if (!platform::DebuggerAttached()) return;
    const RtString line = RtString("TX") + text;
    platform::WriteDebuggerText(line.c_str());
}

void AssertValue(int value) {
    if (value != 0) return;
    // Only a zero value gets this far, so the constant 0.0 is the value that failed.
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
    // With g_input null the device reads are skipped, but the activation request below is still
    // made.
    if (g_input != nullptr) {
        if (g_input->mouse_device) platform::CurrentInput().UnacquireMouse();
        PollKeyboard(g_input, true);
        MouseReading reading;
        ReadMouse(g_input, &reading, true);
    }
    Flags().activate_request = 1;
}

void OpenConsole() {}

}  // namespace tessary
