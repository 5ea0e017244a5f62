// SPDX-License-Identifier: Zlib
// Whole text files in one call, for saves such as a best score or settings: a load
// or save that fails gives false and the game goes on. Neither records an error
// code or prints anything; each failure writes one line to the log naming the
// file and the reason.
#pragma once

#include "runtime/values/rt_string.h"

namespace tessary {

// Saves `text` at `path`, followed by one line end ("\n") that marks the file as
// complete. The same rules as every save of the runtime: the text goes to a new
// file beside the old one that replaces it only once written and flushed to the
// disk, so a failure (a full disk, a killed program) leaves the old file as it
// was; the new file keeps the old one's owner and mode; a symbolic link is saved
// through to its target, except a link someone else put in a sticky,
// world-writable folder such as /tmp; a read-only file, a device or a FIFO is
// not replaced. The folder must exist (UserDataFolder makes the user's own).
// True when the file holds the text; false after one log line.
bool SaveTextFile(const RtString& path, const RtString& text);

// Reads the whole file at `path` (a file beside the program, in the archive
// appended to it, or a memory file) into `text`, without the line end that
// SaveTextFile ends it with. False, with `text` empty, when the file is missing,
// empty, unreadable (no permission, a directory, a FIFO, a device), over 256 MiB,
// or cut short: a file that does not end with a line end ("\n") is taken as one
// whose saving stopped part-way. A FIFO or device is never opened, so a load
// never waits.
bool LoadTextFile(const RtString& path, RtString& text);

}  // namespace tessary
