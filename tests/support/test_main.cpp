// SPDX-License-Identifier: Zlib
// The main of every test binary. Each test process gets a temporary folder of its own
// ($TMPDIR: the runtime's log, scratch files) and, when it opens windows, an X display
// of its own, so that test processes can run side by side: none shares files,
// windows, focus or the pointer with another.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

int main(int argc, char** argv) {
    // A death test's child starts the binary afresh rather than forking a process that
    // may hold other threads (SDL's, the GL driver's) in the middle of a lock.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
    // No test reaches the desktop the run was started from: windows go to the headless
    // backend, or to the process's own X display where a test drives X (UseOwnDisplay),
    // also under a Wayland desktop.
    unsetenv("WAYLAND_DISPLAY");
    // A process keeps the video driver its first window had. ctest runs one test a
    // process, so each test gets the backend it asks for; a run of many tests (the
    // binary started directly) puts all of its windows on its own X display, since some
    // of them drive X.
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool one_test = !filter.empty() && filter.find_first_of("*?:-") == std::string::npos;
    // TESSARY_TEST_DISPLAY=x11 (the leak-checked sanitizer run): SDL's EGL libraries,
    // which it loads and unloads with the video, leave allocations LeakSanitizer can no
    // longer attribute; the X display's GL library stays loaded.
    const char* asked = std::getenv("TESSARY_TEST_DISPLAY");
    const bool own_display = !one_test || (asked != nullptr && std::string(asked) == "x11");
    tessary::testing::UseHeadlessDisplay();
    if (own_display && !tessary::testing::UseOwnDisplay()) {
        std::fprintf(stderr, "test: could not start Xvfb\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    tessary::testing::StopOwnDisplay();
    return result;
}
