// SPDX-License-Identifier: Zlib
// Copying the saved files to IndexedDB (see web_files.h).
#include "runtime/platform/web/web_files.h"

#include <emscripten.h>

#include <cerrno>

namespace tessary::platform::web {

namespace {

// clang-format off
// The page's store (web/tessary-pre.js): 0 when there is nothing to wait for.
EM_JS(int, StoreBegin, (int fd), {
    return Module.tessaryStoreBegin ? Module.tessaryStoreBegin(fd) : 0;
});
EM_JS(int, SavedFile, (int fd), {
    var stream = FS.getStream(fd);
    var saves = '/home/web_user/.local/share/';
    return stream && stream.path && stream.path.indexOf(saves) === 0 ? 1 : 0;
});
// 0 while storing, 1 stored, 2 refused for lack of space, 3 refused otherwise.
EM_JS(int, StoreState, (), { return Module.tessaryStoreState | 0; });
// clang-format on

}  // namespace

void PersistSavedFiles() {
    EM_ASM({
        if (Module.tessaryPersist) Module.tessaryPersist();
    });
}

bool IsSavedFile(int file) { return SavedFile(file) != 0; }

bool StoreSavedFile(int file) {
    if (StoreBegin(file) == 0) return true;
    // The answer comes from the page's event loop: yield to it until then, but
    // never for good (a browser that drops the request must not freeze the game).
    constexpr int kStepMs = 4;
    for (int waited = 0; waited <= kStoreWaitMs; waited += kStepMs) {
        switch (StoreState()) {
            case 1:
                return true;
            case 2:
                errno = ENOSPC;
                return false;
            case 3:
                errno = EIO;
                return false;
            default:
                break;
        }
        emscripten_sleep(kStepMs);
    }
    errno = ETIMEDOUT;
    return false;
}

}  // namespace tessary::platform::web
