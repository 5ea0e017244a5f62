// SPDX-License-Identifier: Zlib
// The main of every test binary. Each test process gets a temporary folder of its own
// ($TMPDIR: the runtime's log, scratch files), windows on the headless backend and,
// where a test drives X, an X display of its own, so that test processes can run side
// by side: none shares files, windows, focus or the pointer with another.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

// SDL loads the headless backend's EGL and GL driver libraries with its video and
// unloads them after; what they keep for the process could then no longer be told
// apart from this process's own leaks. Kept loaded, LeakSanitizer names them (and
// tests/lsan.supp lets them keep it).
[[maybe_unused]] void KeepHeadlessDriversLoaded() {
    constexpr int kKeep = RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE;
    for (const char* library :
         {"libEGL.so.1", "libgbm.so.1", "libglapi.so.0", "libGLESv2.so.2", "libOpenGL.so.0"}) {
        dlopen(library, kKeep);
    }
    // Mesa's EGL loads its software driver from the dri folder beside it.
    void* mesa = dlopen("libEGL_mesa.so.0", kKeep);
    link_map* map = nullptr;
    if (mesa == nullptr || dlinfo(mesa, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return;
    const std::filesystem::path folder = std::filesystem::path(map->l_name).parent_path();
    dlopen((folder / "dri" / "swrast_dri.so").c_str(), kKeep);
}

}  // namespace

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
    const bool own_display = !one_test;
#ifdef __SANITIZE_ADDRESS__
    KeepHeadlessDriversLoaded();
#endif
    tessary::testing::UseHeadlessDisplay();
    if (own_display && !tessary::testing::UseOwnDisplay()) {
        std::fprintf(stderr, "test: could not start Xvfb\n");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    tessary::testing::StopOwnDisplay();
    return result;
}
