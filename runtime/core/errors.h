// SPDX-License-Identifier: Zlib
// The runtime's last error and error codes. Failures are small integer codes: an
// operation records the code with RaiseError and either carries on, returning 0, an
// empty text or -1, or ends the program (exit status 1).
#pragma once

namespace tessary {

// No error.
inline constexpr int kErrSuccess = 0;
// A file that is missing or cannot be read or written.
inline constexpr int kErrNoFile = 3;
// Out of memory, and a slot, channel, font or size out of range.
inline constexpr int kErrOutOfMemory = 7;
// An append to an array that is not one-dimensional (ends the program).
inline constexpr int kErrArrayAppend = 8;
// An array index out of bounds (ends the program).
inline constexpr int kErrBounds = 9;
// Reading past the end of an inline data list (ends the program).
inline constexpr int kErrOutOfData = 20;
// A failed AssertValue (ends the program).
inline constexpr int kErrAssert = 21;

// Records the code and prints "error: " and the code in lowercase hexadecimal on
// standard output; 0 changes nothing. Returns the code. Never ends the program by
// itself.
int RaiseError(int code);
// Sets the last error to 0 (success).
void ClearError();
// The last error recorded: one of the kErr codes, 0 when none since ClearError.
int LastError();
// Records the source file number and line the game is at, for the log's report of
// a fatal error in debug mode. Both 0 by default.
void SetSourcePosition(int file_index, int line);

}  // namespace tessary
