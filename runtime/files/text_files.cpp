// SPDX-License-Identifier: Zlib
// Whole text files (see text_files.h): a load through the same lookup as every
// reader, a save through the same replacing save as the create-mode channels.
#include "runtime/files/text_files.h"

#include <cerrno>
#include <vector>

#include "runtime/core/log.h"
#include "runtime/files/access_checks.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths_internal.h"
#include "runtime/files/replacing_save.h"

namespace tessary {

bool SaveTextFile(const RtString& path, const RtString& text) {
    if (path.Empty() || IsMemoryFileName(path.c_str())) {
        WriteLogF("cannot save \"%s\": not a file on disk\n", path.c_str());
        return false;
    }
    ReplacingSave save;
    if (!BeginReplacingSave(path, save)) return false;
    if (WriteReplacingSave(save, text.data(), text.Length())) WriteReplacingSave(save, "\n", 1);
    return CommitReplacingSave(save);
}

bool LoadTextFile(const RtString& path, RtString& text) {
    text = RtString();
    if (path.Empty()) {
        WriteLog("cannot load a text file without a name\n");
        return false;
    }
    // Refused files are told apart from missing ones before anything is opened;
    // a missing one may still be in the archive.
    RtString reason;
    const FileAccess access = CheckFileRead(path, reason);
    if (access == FileAccess::kRefused) {
        WriteLogF("cannot load %s: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    if (access == FileAccess::kMissing && IsMemoryFileName(path.c_str())) {
        LogFileFailure("load", path.c_str(), ENOENT);
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    if (bytes.empty()) {
        WriteLogF("cannot load %s: the file is empty\n", path.c_str());
        return false;
    }
    if (bytes.back() != '\n') {
        WriteLogF("cannot load %s: the file is cut short (it does not end with a line end)\n",
                  path.c_str());
        return false;
    }
    text.AppendBytes(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::uint32_t>(bytes.size() - 1));
    return true;
}

}  // namespace tessary
