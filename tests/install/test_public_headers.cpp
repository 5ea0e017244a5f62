// SPDX-License-Identifier: Zlib
// The installed headers are the public surface and nothing else: each compiles on
// its own in a project outside this tree against the installed package, and none
// names a declaration of the runtime's internal headers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/install/install_support.h"

namespace {

using namespace install_test;

// Installs the build afresh for each test and records which headers arrived. The paths in headers_
// serve three uses: the #include line of a unit, the file below include_, and the same header's
// path in the source tree, which is how internal headers are told from public ones.
class PublicHeaders : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on a
    // complete install and a filled headers_. The walk comes after the install because the
    // iterator throws if the folder does not exist.
    void SetUp() override {
        ASSERT_TRUE(temp_.ok());
        prefix_ = temp_.path() / "prefix";
        const CommandResult install = InstallBuild(prefix_);
        ASSERT_EQ(install.status, 0) << install.output;
        include_ = prefix_ / "include/tessary";
        for (const auto& entry : fs::recursive_directory_iterator(include_)) {
            if (entry.is_regular_file()) {
                // For example, <prefix>/include/tessary/runtime/tessary.h is stored as
                // "runtime/tessary.h".
                headers_.insert(fs::relative(entry.path(), include_).string());
            }
        }
    }

    TempFolder temp_;
    fs::path prefix_;
    fs::path include_;
    std::set<std::string> headers_;  // relative to include/tessary, as game code names them
};

TEST_F(PublicHeaders, EachInstalledHeaderCompilesAloneOutsideTheTree) {
    // Guards against an empty or misplaced set, with which the loops below would check nothing and
    // still pass.
    ASSERT_TRUE(headers_.count("runtime/tessary.h"));
    for (const std::string& header : headers_) {
        EXPECT_EQ(header.find("_internal"), std::string::npos) << header;
        EXPECT_EQ(header.find("runtime/platform/"), std::string::npos) << header;
    }
    // One unit per header that includes nothing else, strict warnings as errors.
    const fs::path project = temp_.path() / "alone";
    fs::create_directories(project);
    // An OBJECT library compiles its units without linking them, so none needs a main. The
    // temporary stream closes at the end of the statement, which puts the text on disk before
    // cmake reads it.
    std::ofstream(project / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.25)\n"
           "project(alone CXX)\n"
           "find_package(Tessary REQUIRED)\n"
           "file(GLOB units ${CMAKE_SOURCE_DIR}/*.cpp)\n"
           "add_library(alone OBJECT ${units})\n"
           "target_compile_options(alone PRIVATE -Wall -Wextra -Werror)\n"
           "target_link_libraries(alone PRIVATE Tessary::tessary)\n";
    int n = 0;
    for (const std::string& header : headers_) {
        // Numbered from unit_1.cpp, because header paths contain slashes and two folders may hold
        // headers of the same name. The units must exist before the configure step, as that is
        // when file(GLOB) collects them.
        std::ofstream(project / ("unit_" + std::to_string(++n) + ".cpp"))
            << "#include \"" << header << "\"\n";
    }
    const fs::path build = temp_.path() / "alone-build";
    const CommandResult configured =
        RunCommand("cmake -S " + Quote(project) + " -B " + Quote(build) + " -DCMAKE_PREFIX_PATH=" +
                   Quote(prefix_) + " -DCMAKE_CXX_COMPILER=" + Quote(TESSARY_CXX_COMPILER));
    ASSERT_EQ(configured.status, 0) << configured.output;
    const CommandResult built = RunCommand("cmake --build " + Quote(build) + " -j2");
    EXPECT_EQ(built.status, 0) << built.output;
}

// The -dev package's reference: the public operations, each with its comment.
TEST_F(PublicHeaders, TheApiReferenceIsInstalledBesideThem) {
    const fs::path reference = prefix_ / "share/doc/libtessary-dev/reference";
    ASSERT_TRUE(fs::exists(reference / "index.html")) << reference;
    // Doxygen's file name for game_input.h: "_" is written "__" and "." is written "_8".
    const std::string input = ReadText(reference / "game__input_8h.html");
    EXPECT_THAT(input, ::testing::HasSubstr("KeyPressed"));
    EXPECT_THAT(input, ::testing::HasSubstr("1 during the first frame after the key went down"));
}

// One name a line, as scripts/internal-names writes them.
std::vector<std::string> ReadNames(const fs::path& file) {
    std::vector<std::string> names;
    std::ifstream list(file);
    for (std::string line; std::getline(list, line);) {
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

// The build's list, made by scripts/internal-names from the headers themselves: a
// tree of two headers shows what goes in it and what stays out.
TEST(InternalNames, AreWhatTheInternalHeadersDeclareAndThePublicOnesDoNot) {
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    fs::create_directories(temp.path() / "runtime/part");
    std::ofstream(temp.path() / "runtime/part/part.h")
        << "// Calls HiddenHelper; see kHiddenLimit.\n"
           "void PublicCall(int count);\nstruct PublicShape { int width; };\n";
    std::ofstream(temp.path() / "runtime/part/part_internal.h")
        << "#include \"runtime/part/part.h\"\n"
           "// Not a name: CommentOnly(\n"
           "void HiddenHelper(const PublicShape& shape);\nclass HiddenState;\n"
           "inline constexpr int kHiddenLimit = 3;\nextern int g_hidden_count;\n"
           "void PublicCall(int count);\nbool Open(const char* path);\n";
    const fs::path out = temp.path() / "names.txt";
    const CommandResult made = RunCommand(
        "/usr/bin/python3 " + Quote(fs::path(TESSARY_SOURCE_DIR) / "scripts/internal-names") + " " +
        Quote(temp.path()) + " " + Quote(out) + " runtime/part/part.h");
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_THAT(ReadNames(out), ::testing::ElementsAre("HiddenHelper", "HiddenState",
                                                       "g_hidden_count", "kHiddenLimit"));
}

TEST_F(PublicHeaders, NoInstalledHeaderNamesAnInternalDeclaration) {
    const fs::path source = TESSARY_SOURCE_DIR;
    const std::vector<std::string> names =
        ReadNames(fs::path(TESSARY_BINARY_DIR) / "tests/install/internal_names.txt");
    ASSERT_GT(names.size(), 100u);

    // The internal headers: every header of the runtime that was not installed.
    std::string internal_text;
    for (const auto& entry : fs::recursive_directory_iterator(source / "runtime")) {
        const std::string relative = fs::relative(entry.path(), source).string();
        if (entry.path().extension() == ".h" && !headers_.count(relative)) {
            internal_text += ReadText(entry.path());
        }
    }
    std::vector<std::pair<std::string, std::string>> public_texts;
    for (const std::string& header : headers_) {
        public_texts.emplace_back(header, ReadText(include_ / header));
    }
    for (const std::string& name : names) {
        const std::regex word("\\b" + name + "\\b");
        EXPECT_TRUE(std::regex_search(internal_text, word))
            << name << " is declared in no internal header any more: drop it from the list";
        for (const auto& [header, text] : public_texts) {
            EXPECT_FALSE(std::regex_search(text, word)) << header << " names the internal " << name;
        }
    }
}

}  // namespace
