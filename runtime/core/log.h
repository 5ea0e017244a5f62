// The runtime's log: "ErrorLog.txt" in the temporary folder, a plain byte stream of
// the short lines that start-up, shutdown and other subsystems write.
//
// The folder may be shared with other users (/tmp), so the log is never opened
// through a symbolic link, never written when another user owns it or it has a
// second name, and removing the previous one never touches a link's target or
// a directory.
#pragma once

#include <string>

namespace tessary {

// The log file's path: the temporary folder (platform/process.h) + "ErrorLog.txt".
std::string LogFilePath();

// Start-up: removes the previous run's log (a file, or a link itself) and
// creates the new one, empty and readable by this user only. A directory of
// that name is left alone; the log then cannot be written.
void StartNewLog();

// Appends the text (null writes "NULL"); up to five attempts to open the file, after
// which the text is dropped. The first dropped text is reported once on stderr.
void WriteLog(const char* text);

// A line the person running the program must see: to the log and to stderr.
void WriteNotice(const std::string& line);

// printf-style convenience over WriteLog for the formatted log lines.
void WriteLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessary
