// The examples as the normal build makes them: each runs a few frames in a real
// window and loads every asset it names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/install/install_support.h"

namespace {

using namespace install_test;

int ErrorLines(const std::string& output) {
    int count = 0;
    for (std::size_t at = output.find("error:"); at != std::string::npos;
         at = output.find("error:", at + 1)) {
        ++count;
    }
    return count;
}

CommandResult RunExample(const std::string& name, int frames) {
    const fs::path program = fs::path(TESSARY_BINARY_DIR) / "examples" / name / name;
    return RunCommand(std::string(kProgramEnvironment) + " " + Quote(program) + " --frames " +
                      std::to_string(frames));
}

TEST(Examples, EachRunsItsFramesAndLoadsItsAssets) {
    // grid_path loads no file: whatever errors start-up itself records, it shows
    // them, and an example whose asset failed to load shows more.
    const CommandResult baseline = RunExample("grid_path", 20);
    ASSERT_EQ(baseline.status, 0) << baseline.output;
    ASSERT_THAT(baseline.output, ::testing::HasSubstr("exit"));
    for (const char* name : {"sprite_keys", "text_fonts", "sound_music", "glide"}) {
        const CommandResult run = RunExample(name, 70);
        EXPECT_EQ(run.status, 0) << name << "\n" << run.output;
        EXPECT_THAT(run.output, ::testing::HasSubstr("exit")) << name;
        EXPECT_EQ(ErrorLines(run.output), ErrorLines(baseline.output)) << name << "\n"
                                                                       << run.output;
    }
}

}  // namespace
