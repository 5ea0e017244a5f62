// SPDX-License-Identifier: Zlib
// The game's folders: where its read-only files are found and where the user's own
// files go, so that any game installs and keeps its saves the same way.
#include <cstdint>

#include "runtime/files/paths.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/frame/program.h"
#include "runtime/platform/process.h"

// The data folder of the prefix the runtime was configured for, and the same folder
// relative to an installed program's folder (an install moved to another prefix).
#ifndef TESSARY_DATA_DIR
#define TESSARY_DATA_DIR "/usr/local/share"
#endif
#ifndef TESSARY_DATA_FROM_PROGRAM
#define TESSARY_DATA_FROM_PROGRAM "../share"
#endif

namespace tessary {

namespace {

RtString GameName() {
    const RtString& name = Settings().game_name;
    if (!name.Empty()) return name;
    // Before start-up has recorded the program's path (the window's first checks),
    // the platform tells it.
    const RtString program =
        ProgramPathRef().Empty() ? RtString(platform::ProgramPath().c_str()) : ProgramPathRef();
    return Substring(program, FindLast(program, RtString("/")) + 1, -1);
}

bool IsAbsolute(const RtString& path) { return !path.Empty() && path[0] == '/'; }

// Makes the folder and any missing folders above it.
void MakeFolders(const RtString& folder) {
    for (std::uint32_t i = 1; i <= folder.Length(); ++i) {
        if (i < folder.Length() && folder[i] != '/') continue;
        const RtString part = Substring(folder, 0, static_cast<int>(i));
        if (!IsDirectory(part)) MakeDirectory(part);
    }
}

}  // namespace

RtString AssetFolder() {
    const RtString& name = Settings().asset_folder;
    const RtString beside = ProgramFolder() + "/" + name;
    if (IsDirectory(beside)) return beside;
    const RtString installed = RtString(TESSARY_DATA_DIR) + "/" + GameName() + "/" + name;
    if (IsDirectory(installed)) return installed;
    const RtString relocated =
        ProgramFolder() + "/" + TESSARY_DATA_FROM_PROGRAM + "/" + GameName() + "/" + name;
    if (IsDirectory(relocated)) return relocated;
    return RtString();
}

RtString UserDataFolder() {
    const RtString name = GameName();
    if (name.Empty()) return RtString();
    // The base-directory rules: only an absolute XDG_DATA_HOME counts.
    RtString base = GetEnv(RtString("XDG_DATA_HOME"));
    if (!IsAbsolute(base)) {
        const RtString home = GetEnv(RtString("HOME"));
        if (!IsAbsolute(home)) return RtString();
        base = home + "/.local/share";
    }
    const RtString folder = base + "/" + name;
    if (!IsDirectory(folder)) MakeFolders(folder);
    return folder;
}

}  // namespace tessary
