// SPDX-License-Identifier: Zlib
// Directory listing with wildcard filtering and case-insensitive ordering.
#include "runtime/files/directory_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/paths_internal.h"
#include "runtime/platform/fs.h"

namespace tessary {

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// strcasecmp over ASCII only, whatever the process locale.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const unsigned char cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*") == 0 || std::strcmp(pattern, "*.*") == 0) return true;
    const char* star = nullptr;  // last '*' seen in the pattern
    const char* resume = name;   // where the name continues when backtracking to it
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != '\0' && FoldAscii(*pattern) == FoldAscii(*name)) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

double ListDirectory(const RtString& pattern, RtArray<RtString>& names) {
    // Listing the current directory follows a symbolic link to its target, so
    // a linked folder lists like any other.
    std::vector<platform::DirectoryEntry> entries;
    platform::ReadDirectory(PlatformPath(GetCurrentDir().c_str()), entries);
    std::vector<std::string> directories, files;
    for (const platform::DirectoryEntry& entry : entries) {
        if (entry.is_directory)
            directories.push_back(entry.name);
        else if (WildcardMatch(pattern.c_str(), entry.name.c_str()))
            files.push_back(entry.name);
    }
    std::sort(directories.begin(), directories.end(), LessIgnoringCase);
    std::sort(files.begin(), files.end(), LessIgnoringCase);
    names.SetDimensions(static_cast<std::int32_t>(directories.size() + files.size()));
    std::int32_t i = 0;
    for (const std::string& name : directories) names.At(i++) = RtString(name.c_str());
    for (const std::string& name : files) names.At(i++) = RtString(name.c_str());
    return static_cast<double>(files.size()) + 65536.0 * static_cast<double>(directories.size());
}

}  // namespace tessary
