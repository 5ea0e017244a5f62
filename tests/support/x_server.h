// SPDX-License-Identifier: Zlib
// Child processes on a display of their own: an Xvfb server of a chosen screen size,
// an optional window manager, and programs started on it with their output in
// files, for tests that look at what a user would see on the X screen. The test
// main (test_main.cpp) also gives each test process that opens windows a server.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessary::testing {

// Polls until the condition holds or the time is up; true when it held.
bool WaitFor(const std::function<bool()>& condition, double seconds);

// A started program. The environment is the test's own with `env` ("NAME=value",
// or "NAME=" alone to remove NAME) applied; stdout and stderr go to files.
class Child {
public:
    // With `own_group`, the child leads a process group of its own (its pid), so
    // that every process it leaves can be found by the group.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::filesystem::path& out, const std::filesystem::path& err,
          bool own_group = false);
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Waits up to `seconds` for the end; true when it ended (status() then tells how).
    bool WaitEnd(double seconds);
    // The raw wait status once ended.
    int status() const { return status_; }
    void Signal(int number);
    // SIGTERM, then SIGKILL when it does not end within two seconds.
    void Stop();

private:
    bool Reap(int options);

    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// An Xvfb server with one 24-bit screen of width x height, on a display the server
// itself finds free (-displayfd), so that servers of other processes on the machine
// can never be mistaken for this one. The server is stopped when the object ends,
// and by the kernel when the thread that started it ends in any other way (a crash,
// a kill on timeout).
class XServer {
public:
    XServer(int width, int height, const std::filesystem::path& folder);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return ready_; }
    // ":N".
    const std::string& display() const { return display_; }

    // The environment changes (for Child) of a program that opens its windows here:
    // this display, not the headless backend, and then `more`.
    std::vector<std::string> Environment(std::vector<std::string> more = {}) const;
    // Runs a shell command on this display; its exit status.
    int Run(const std::string& command) const;
    // Starts a window manager and waits until it has taken the screen; one that ends
    // before it does is started again.
    bool StartWindowManager();

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string display_;
    std::unique_ptr<Child> window_manager_;
};

// The headless backend: windows and GL contexts of this process, and of the programs
// it starts, go to SDL's offscreen video driver (EGL over Mesa, no X server), asked
// for by name as the runtime requires of a driver that shows nothing, with a 1920 x 1080
// desktop (TESSARY_HEADLESS_DESKTOP) like the own X display's. The test main
// chooses it for every test process; a test that drives real X input (xdotool, a
// window manager, focus, the keyboard layout) calls UseOwnDisplay instead.
void UseHeadlessDisplay();
// The test process's own X display: a 1920 x 1080 server started on first use, and
// then named by DISPLAY (the headless driver is no longer asked for). So a test process starts a
// server only when one of its tests opens a window, and never shares one with another process. In a
// child forked by a death test it is the parent's when the parent started it first, else the
// child's own. False when no server could be started.
bool UseOwnDisplay();
// Stops the server UseOwnDisplay started, if any; the test main calls it at the end.
void StopOwnDisplay();

}  // namespace tessary::testing
