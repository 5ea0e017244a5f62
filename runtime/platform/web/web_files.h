// SPDX-License-Identifier: Zlib
// The saved files of a web build: the user's data folder is an IndexedDB file
// system, mounted and loaded by the page before the program starts
// (web/tessary-pre.js); what the program saves there is copied back to IndexedDB.
#pragma once

namespace tessary::platform::web {

// Copies the saved files to IndexedDB once the program next yields to the page,
// so that a file renamed into place right after its fsync is included.
void PersistSavedFiles();

}  // namespace tessary::platform::web
