// Child processes on a display of their own: an Xvfb server of a chosen screen size,
// an optional window manager, and programs started on it with their output in
// files, for tests that look at what a user would see on the X screen.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tessary::testing {

inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls until the condition holds or the time is up; true when it held.
inline bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// A started program. The environment is the test's own with `env` ("NAME=value",
// or "NAME=" alone to remove NAME) applied; stdout and stderr go to files.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::filesystem::path& out, const std::filesystem::path& err) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& change : env) {
                if (entry.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0) {
                    replaced = true;
                }
            }
            if (!replaced) environment.push_back(entry);
        }
        for (const std::string& change : env) {
            if (change.back() != '=') environment.push_back(change);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Waits up to `seconds` for the end; true when it ended (status() then tells how).
    bool WaitEnd(double seconds) {
        if (pid_ <= 0) return ended_;
        return WaitFor([this] { return Reap(WNOHANG); }, seconds);
    }
    // The raw wait status once ended.
    int status() const { return status_; }
    void Signal(int number) {
        if (pid_ > 0 && !ended_) ::kill(pid_, number);
    }
    // SIGTERM, then SIGKILL when it does not end within two seconds.
    void Stop() {
        if (pid_ <= 0 || ended_) return;
        Signal(SIGTERM);
        if (!WaitEnd(2.0)) {
            Signal(SIGKILL);
            Reap(0);
        }
    }

private:
    bool Reap(int options) {
        if (ended_) return true;
        if (::waitpid(pid_, &status_, options) == pid_) ended_ = true;
        return ended_;
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// An Xvfb server with one 24-bit screen of width x height, on a display the server
// itself finds free (-displayfd), so that servers of other processes on the machine
// can never be mistaken for this one.
class XServer {
public:
    XServer(int width, int height, const std::filesystem::path& folder) : folder_(folder) {
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                         "-screen",   "0",          screen,
                                         "-nolisten", "tcp"};
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && number.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < end) {
            if (::poll(&ready, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        ::close(fds[0]);
        if (number.find('\n') != std::string::npos) {
            display_ = ":" + number.substr(0, number.find('\n'));
            ready_ = true;
        } else if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    ~XServer() {
        window_manager_.reset();
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return ready_; }
    const std::string& display() const { return display_; }

    // Runs a shell command on this display; its exit status.
    int Run(const std::string& command) const {
        return std::system(("DISPLAY=" + display_ + "; export DISPLAY; " + command).c_str());
    }
    // Starts a window manager and waits until it has taken the screen; one that ends
    // before it does is started again.
    bool StartWindowManager() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            window_manager_ =
                std::make_unique<Child>(std::vector<std::string>{"openbox", "--sm-disable"},
                                        std::vector<std::string>{"DISPLAY=" + display_},
                                        folder_ / "wm-out.txt", folder_ / "wm-err.txt");
            const bool taken = WaitFor(
                [this] {
                    return window_manager_->WaitEnd(0) ||
                           Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window "
                               "id'") == 0;
                },
                30.0);
            if (taken && !window_manager_->WaitEnd(0)) return true;
        }
        return false;
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string display_;
    std::unique_ptr<Child> window_manager_;
};

// A fresh folder for one test's files, removed afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        path_ = std::filesystem::temp_directory_path() /
                ("tessary-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tessary::testing
