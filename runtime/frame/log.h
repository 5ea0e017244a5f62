// The runtime's log: "ErrorLog.txt" in the temporary folder, a plain byte stream of
// the short lines that start-up, shutdown and other subsystems write.
#pragma once

#include <string>

namespace tessary {

// The log file's path: the temporary folder with '/' separators + "ErrorLog.txt".
std::string LogFilePath();

// Appends the text (null writes "NULL"); up to five attempts to open the file, after
// which the text is dropped without a report.
void WriteLog(const char* text);

// printf-style convenience over WriteLog for the formatted log lines.
void WriteLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessary
