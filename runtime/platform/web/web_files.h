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

// True when the open file is one of the saved files (kept in IndexedDB).
bool IsSavedFile(int file);

// Makes a saved file durable: stores the saved files in IndexedDB now and waits
// (at most kStoreWaitMs) for the browser's answer. False with errno set when it
// refused (ENOSPC for a full quota, EIO for storage it will not give, as in a
// private window or with storage turned off) or gave no answer in time
// (ETIMEDOUT). This stands in for fsync() there: emscripten's fsync of such a
// file waits for its own sync, which never answers when the browser aborts the
// write, and the game would wait for good.
bool StoreSavedFile(int file);

}  // namespace tessary::platform::web
