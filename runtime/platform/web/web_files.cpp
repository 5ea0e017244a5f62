// SPDX-License-Identifier: Zlib
// Copying the saved files to IndexedDB (see web_files.h).
#include "runtime/platform/web/web_files.h"

#include <emscripten.h>

namespace tessary::platform::web {

void PersistSavedFiles() {
    EM_ASM({
        if (Module.tessaryPersist) Module.tessaryPersist();
    });
}

}  // namespace tessary::platform::web
