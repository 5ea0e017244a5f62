// SPDX-License-Identifier: Zlib
// The saved files of a web build: the user's data folder is an IndexedDB file
// system, mounted and loaded by the page before the program starts
// (web/tessary-pre.js); what the program saves there is copied back to IndexedDB.
#pragma once

namespace tessary::platform::web {

// Copies the saved files to IndexedDB once the program next yields to the page,
// so that a file renamed into place right after its fsync is included.
void PersistSavedFiles();

// The longest a save waits for the browser to store it.
constexpr int kStoreWaitMs = 10000;

// When `file` is one of the saved files, stores them in IndexedDB now and waits
// (at most kStoreWaitMs) for the browser's answer: false with errno set when it
// refused (ENOSPC for a full quota, EIO for storage it will not give, as in a
// private window or with storage turned off) or gave no answer in time
// (ETIMEDOUT). True at once for any other file.
bool StoreSavedFile(int file);

}  // namespace tessary::platform::web
