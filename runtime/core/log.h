// SPDX-License-Identifier: Zlib
// The runtime's log: "ErrorLog.txt" in the temporary folder, a plain byte stream of
// the short lines that start-up, shutdown and other subsystems write. Game code may
// add lines of its own.
#pragma once

namespace tessary {

// Appends the text (null writes "NULL"); up to five attempts to open the file, after
// which the text is dropped. The first dropped text is reported once on stderr.
void WriteLog(const char* text);

// printf-style convenience over WriteLog for the formatted log lines.
void WriteLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessary
