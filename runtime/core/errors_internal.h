// SPDX-License-Identifier: Zlib
// The runtime's side of the last-error state: the whole record, silent recording,
// the error texts and the raw line to an attached debugger.
#pragma once

#include "runtime/core/errors.h"

namespace tessary {

struct ErrorState {
    int last_error = 0;
    int error_line = 0;
    int current_line = 0;
    int current_file = 0;
};

// The global last-error state.
ErrorState& Errors();

// Records the code as RaiseError does, without printing: for a fault that has
// already been reported once and would otherwise print on every frame.
int RecordError(int code);

// The text of one code; codes without a text of their own give "unknown error".
const char* ErrorCodeText(int code);

// Sends "TX" + text to an attached debugger; nothing when none is attached.
void DebuggerText(const char* text);

}  // namespace tessary
