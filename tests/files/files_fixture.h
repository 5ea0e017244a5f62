// Shared helpers of the file tests: a scratch folder per test that is also the
// current directory, byte-exact file reads and writes, and fatal-path checks.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/values/rt_string.h"

namespace tessary {

inline void PrintTo(const RtString& s, std::ostream* os) {
    *os << '"';
    os->write(s.CStr(), s.Length());
    *os << '"';
}

namespace files_test {

using Bytes = std::vector<unsigned char>;

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteBytes(path, Bytes(text.begin(), text.end()));
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fatal faults print their "error:" line on standard output; a death test
// only sees standard error, so the child sends one into the other.
inline void StdoutToStderr() {
    std::fflush(stdout);
    dup2(fileno(stderr), fileno(stdout));
}

// A fresh folder that is the current directory for the test's duration.
class ScratchFolderTest : public testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("tessary-files-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" +
                 info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        std::filesystem::current_path(root_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

}  // namespace files_test
}  // namespace tessary

// The statement must end the program with status 1 after printing "error: <code>".
#define EXPECT_FATAL_FILE_ERROR(statement, code)     \
    EXPECT_EXIT(                                     \
        {                                            \
            ::tessary::files_test::StdoutToStderr(); \
            statement;                               \
        },                                           \
        ::testing::ExitedWithCode(1), std::string("error: ") + (code) + "\n")
