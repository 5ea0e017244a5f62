// SPDX-License-Identifier: Zlib
// The runtime inside another project, as people use a library's source tree
// (add_subdirectory, FetchContent): a parent project of its own adds this tree,
// builds only the runtime from it, links Tessary::tessary and Tessary::main, and
// its program runs. The parent's own folders differ from the runtime's, so a path
// taken from the top-level project instead of the runtime's fails the build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/install/install_support.h"

namespace {

using namespace install_test;
using ::testing::HasSubstr;

TEST(Embedding, AParentProjectBuildsTheRuntimeFromItsTreeAndRunsAProgramOnIt) {
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    const fs::path parent = temp.path() / "parent";
    fs::create_directories(parent / "game");
    // A game of the parent's own: the glide example's program and asset.
    const fs::path glide = fs::path(TESSARY_SOURCE_DIR) / "examples/glide";
    fs::copy_file(glide / "main.cpp", parent / "game/main.cpp");
    fs::copy_file(glide / "player.png", parent / "game/player.png");
    std::ofstream(parent / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.25)\n"
           "project(parent LANGUAGES C CXX)\n"
           "add_subdirectory("
        << fs::path(TESSARY_SOURCE_DIR).string()
        << " tessary)\n"
           // Only the runtime (and its packer) came with it.
           "foreach(t vexolids vexolids_game glide mini_game tessary_fake test_values)\n"
           "  if(TARGET ${t})\n"
           "    message(FATAL_ERROR \"the embedded tree added ${t}\")\n"
           "  endif()\n"
           "endforeach()\n"
           "add_subdirectory(game)\n";
    std::ofstream(parent / "game/CMakeLists.txt")
        << "add_executable(host main.cpp)\n"
           "target_link_libraries(host PRIVATE Tessary::tessary Tessary::main)\n"
           "configure_file(player.png player.png COPYONLY)\n";

    const fs::path build = temp.path() / "parent-build";
    const std::string configure = "cmake -S " + Quote(parent) + " -B " + Quote(build) +
                                  " -DCMAKE_CXX_COMPILER=" + Quote(TESSARY_CXX_COMPILER);
    const CommandResult configured = RunCommand(configure);
    ASSERT_EQ(configured.status, 0) << configured.output;
    const CommandResult built = RunCommand("cmake --build " + Quote(build) + " -j8");
    ASSERT_EQ(built.status, 0) << built.output;
    EXPECT_FALSE(fs::exists(build / "tessary/vexolids"));
    EXPECT_FALSE(fs::exists(build / "tessary/Media"));

    const CommandResult ran =
        RunCommand("cd " + Quote(build / "game") + " && TMPDIR=" + Quote(temp.path()) + " " +
                   kProgramEnvironment + " ./host --frames 10");
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_THAT(ran.output, HasSubstr("glide: stopped at"));
    EXPECT_THAT(ReadText(temp.path() / "ErrorLog.txt"), ::testing::Not(HasSubstr("cannot load")));
}

}  // namespace
