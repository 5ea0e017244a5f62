// SPDX-License-Identifier: Zlib
// Shared helpers of the file tests: a scratch folder per test that is also the
// current directory, byte-exact file reads and writes, and fatal-path checks.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "runtime/values/rt_string.h"
#include "tests/support/temp_folder.h"

namespace tessary {

inline void PrintTo(const RtString& s, std::ostream* os) {
    *os << '"';
    os->write(s.CStr(), s.Length());
    *os << '"';
}

namespace files_test {

using tessary::testing::Bytes;
using tessary::testing::BytesOf;
using tessary::testing::ReadBytes;
using tessary::testing::WriteBytes;
using tessary::testing::WriteText;

// Fatal faults print their "error:" line on standard output; a death test
// only sees standard error, so the child sends one into the other.
inline void StdoutToStderr() {
    std::fflush(stdout);
    dup2(fileno(stderr), fileno(stdout));
}

// A fresh folder that is the current directory for the test's duration.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }
    const std::filesystem::path& root() const { return root_.path(); }

private:
    std::filesystem::path previous_;
    tessary::testing::TempFolder root_{"files"};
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
