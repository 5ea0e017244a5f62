// The main of every test binary. Each test process gets a temporary folder of its own
// ($TMPDIR: the runtime's log, scratch files) and, in binaries built with
// TESSARY_TEST_OWN_DISPLAY, an X display of its own, so that test processes can run
// side by side: none shares files, windows, focus or the pointer with another.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to find them) needs neither, and the child
    // of a death test shares its parent's.
    if (GTEST_FLAG_GET(list_tests) || !GTEST_FLAG_GET(internal_run_death_test).empty()) {
        return RUN_ALL_TESTS();
    }

    const tessary::testing::TempFolder temp("process");
    if (temp.path().empty()) {
        std::fprintf(stderr, "test: no temporary folder\n");
        return 1;
    }
    // Open to other users: some tests run programs as an unprivileged user in
    // folders below it.
    std::filesystem::permissions(
        temp.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                         std::filesystem::perms::others_exec);
    setenv("TMPDIR", temp.path().c_str(), 1);
#ifdef TESSARY_TEST_OWN_DISPLAY
    // 24-bit colour: the default screen has 8 bits, too few for the pixel tests.
    tessary::testing::XServer display(1920, 1080, temp.path());
    if (!display.ok()) {
        std::fprintf(stderr, "test: could not start Xvfb\n");
        return 1;
    }
    setenv("DISPLAY", display.display().c_str(), 1);
    // Windows go to that display, also under a Wayland desktop.
    unsetenv("WAYLAND_DISPLAY");
#endif
    return RUN_ALL_TESTS();
}
