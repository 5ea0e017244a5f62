// SPDX-License-Identifier: Zlib
// Files for tests: a temporary folder removed at the end, byte-exact file reads and
// writes, and the runtime's log captured in a folder of its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::testing {

using Bytes = std::vector<unsigned char>;

// The bytes of a text, without a terminator.
inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A fresh folder below the temporary folder ($TMPDIR, else /tmp), named after `tag`
// and unique on the machine; removed with everything in it when the object ends.
class TempFolder {
public:
    explicit TempFolder(std::string_view tag = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
void WriteText(const std::filesystem::path& path, const std::string& text);
// The whole file; empty when it cannot be read.
Bytes ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);

// Points $TMPDIR, where the runtime keeps its log, at a fresh folder for as long as
// the object lives, then restores it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::filesystem::path& folder() const { return folder_.path(); }
    // The log written so far.
    std::string Text() const;

private:
    TempFolder folder_{"log"};
    std::string previous_;
    bool had_previous_ = false;
};

}  // namespace tessary::testing
