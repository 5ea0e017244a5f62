// SPDX-License-Identifier: Zlib
// Last-error state, error texts and the line to an attached debugger.
#include "runtime/core/errors.h"

#include <cstdio>
#include <string>

#include "runtime/core/errors_internal.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {
ErrorState g_errors;
}

ErrorState& Errors() { return g_errors; }

// Zero leaves an earlier error in place, so a later success cannot hide it; ClearError is what
// resets the code.
int RecordError(int code) {
    if (code == 0) return 0;
    g_errors.last_error = code;
    // Copies the line now, because later SetSourcePosition calls move current_line on.
    g_errors.error_line = g_errors.current_line;
    return code;
}

int RaiseError(int code) {
    if (RecordError(code) == 0) return 0;
    char text[32];
    // The code is printed in hexadecimal, so kErrOutOfData (20) appears as "error: 14".
    std::snprintf(text, sizeof text, "error: %x\n", static_cast<unsigned>(code));
    platform::PrintStdout(text);
    return code;
}

// Only the code is reset; error_line keeps the line of the last recorded error.
void ClearError() { g_errors.last_error = 0; }

int LastError() { return g_errors.last_error; }

// The returned texts are string literals, so callers may keep the pointer. Codes 8 and 21 have no
// case and take the default.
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

void SetSourcePosition(int file_index, int line) {
    g_errors.current_file = file_index;
    g_errors.current_line = line;
}

void DebuggerText(const char* text) {
    if (!platform::DebuggerAttached()) return;
    const std::string line = std::string("TX") + text;
    platform::WriteDebuggerText(line.c_str());
}

}  // namespace tessary
