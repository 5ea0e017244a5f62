// The runtime's last error and error codes. Failures are small integer codes: an
// operation records the code with RaiseError and either carries on, returning 0, an
// empty text or -1, or ends the program (exit status 1).
#pragma once

namespace tessary {

inline constexpr int kErrSuccess = 0;
inline constexpr int kErrNoFile = 3;
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrArrayAppend = 8;
inline constexpr int kErrBounds = 9;
inline constexpr int kErrOutOfData = 20;
inline constexpr int kErrAssert = 21;

// Records the code and prints "error: <hex>\n" on standard output; 0 changes nothing.
// Returns the code. Never ends the program by itself.
int RaiseError(int code);
void ClearError();
int LastError();
void SetSourcePosition(int file_index, int line);

}  // namespace tessary
