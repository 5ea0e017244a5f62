// SPDX-License-Identifier: Zlib
// Temporary folders, byte files and log capture for tests.
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tessary::testing {

namespace fs = std::filesystem;

// An empty TMPDIR counts as unset. mkdtemp fills in the six X characters in place, hence the
// mutable string, and on failure the path stays empty.
TempFolder::TempFolder(std::string_view tag) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = tmp != nullptr && *tmp != 0 ? fs::path(tmp) : fs::path("/tmp");
    std::string pattern = (base / ("tessary-" + std::string(tag) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code failed;
    // With an error code, remove_all reports failure as the largest unsigned value rather than by
    // throwing.
    if (fs::remove_all(path_, failed) != static_cast<std::uintmax_t>(-1)) return;
    // Read-only folders inside (an install made read-only) become writable first.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Each folder is visited before the iterator steps into it, so it is opened up just in time
    // for its contents to be listed.
    for (fs::recursive_directory_iterator it(path_, ignored), end; it != end;
         it.increment(ignored)) {
        // Changing permissions follows links, so a linked folder is skipped to leave its target
        // outside alone.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) { WriteBytes(path, BytesOf(text)); }

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log folder already exists when this body runs, so it was made below the old TMPDIR.
LogCapture::LogCapture() {
    if (const char* tmp = std::getenv("TMPDIR")) {
        previous_ = tmp;
        had_previous_ = true;
    }
    setenv("TMPDIR", folder_.path().c_str(), 1);
}

LogCapture::~LogCapture() {
    // An unset variable differs from an empty one, so it is removed again rather than set to
    // nothing.
    if (had_previous_) {
        setenv("TMPDIR", previous_.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

std::string LogCapture::Text() const { return ReadText(folder_.path() / "ErrorLog.txt"); }

}  // namespace tessary::testing
