// SPDX-License-Identifier: Zlib
// The runtime's side of the log: where it is, starting it afresh, and notices.
//
// The folder may be shared with other users (/tmp), so the log is never opened
// through a symbolic link, never written when another user owns it or it has a
// second name, and removing the previous one never touches a link's target or
// a directory.
#pragma once

#include <string>

#include "runtime/core/log.h"

namespace tessary {

// The log file's path: the temporary folder (platform/process.h) + "ErrorLog.txt".
std::string LogFilePath();

// Start-up: removes the previous run's log (a file, or a link itself) and
// creates the new one, empty and readable by this user only. A directory of
// that name is left alone; the log then cannot be written.
void StartNewLog();

// The last line this run wrote to the log (a line still without its end
// counts); empty when nothing was written.
std::string LastLogLine();

// A line the person running the program must see: to the log and to stderr.
void WriteNotice(const std::string& line);

}  // namespace tessary
