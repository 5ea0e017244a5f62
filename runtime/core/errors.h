// The runtime's last-error state and error codes. Failures are small integer codes:
// an operation records the code with RaiseError and either carries on or ends the
// program (EndProgramAfterError, program_end.h).
#pragma once

namespace tessary {

inline constexpr int kErrSuccess = 0;
inline constexpr int kErrNoFile = 3;
inline constexpr int kErrNetwork = 4;
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrArrayAppend = 8;
inline constexpr int kErrBounds = 9;
inline constexpr int kErrOutOfData = 20;
inline constexpr int kErrAssert = 21;

struct ErrorState {
    int last_error = 0;
    int error_line = 0;
    int current_line = 0;
    int current_file = 0;
};

// The global last-error state.
ErrorState& Errors();

// Records the code and prints "error: <hex>\n" on standard output; 0 changes nothing.
// Returns the code. Never ends the program by itself.
int RaiseError(int code);
// Records the code as RaiseError does, without printing: for a fault that has
// already been reported once and would otherwise print on every frame.
int RecordError(int code);
void ClearError();
int LastError();
// The text of one code; codes without a text of their own give "unknown error".
const char* ErrorCodeText(int code);

void SetSourcePosition(int file_index, int line);

// Sends "TX" + text to an attached debugger; nothing when none is attached.
void DebuggerText(const char* text);

}  // namespace tessary
