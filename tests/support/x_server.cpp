// SPDX-License-Identifier: Zlib
// Child processes and Xvfb servers for tests (see x_server.h).
#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// Runs helper programs and private X servers for tests. Child spawns a program with a changed
// environment and its output in files, then polls, signals and reaps it. XServer starts Xvfb,
// learns the display number through a pipe and hands it to Child through Environment and to shell
// commands through Run. The functions at the end switch this process between SDL's offscreen
// driver and one shared XServer through environment variables, so they must run before SDL starts
// its video.
extern char** environ;

namespace tessary::testing {

// Tests the condition about every 50 ms and once more after the deadline, so a wait of 0 seconds
// still tests it once.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::filesystem::path& out, const std::filesystem::path& err, bool own_group) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& change : env) {
            // The compared part includes the '=', so "DISPLAY=:5" replaces "DISPLAY=:0" but not
            // "DISPLAY_X=1". Each change needs an '='.
            if (entry.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0) {
                replaced = true;
            }
        }
        if (!replaced) environment.push_back(entry);
    }
    for (const std::string& change : env) {
        // A bare "NAME=" removes the variable: its inherited entry was left out above and nothing
        // takes its place.
        if (change.back() != '=') environment.push_back(change);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    // Pointers are taken only once environment is complete, since a growing vector moves its
    // strings.
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (own_group) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child the leader of a new group; Signal still goes to that one
        // process.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

bool Child::WaitEnd(double seconds) {
    // After a failed spawn pid_ is -1, which waitpid would take to mean any child of this process.
    if (pid_ <= 0) return ended_;
    return WaitFor([this] { return Reap(WNOHANG); }, seconds);
}

void Child::Signal(int number) {
    // The pid of a reaped child may already belong to another process, and kill with -1 would
    // signal every process it may reach.
    if (pid_ > 0 && !ended_) ::kill(pid_, number);
}

void Child::Stop() {
    if (pid_ <= 0 || ended_) return;
    Signal(SIGTERM);
    if (!WaitEnd(2.0)) {
        Signal(SIGKILL);
        Reap(0);
    }
}

bool Child::Reap(int options) {
    if (ended_) return true;
    // With WNOHANG waitpid returns 0 while the child runs. A child can be reaped only once, so
    // ended_ stops later calls from waiting again.
    if (::waitpid(pid_, &status_, options) == pid_) ended_ = true;
    return ended_;
}

XServer::XServer(int width, int height, const std::filesystem::path& folder) : folder_(folder) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    int fds[2];
    // Close-on-exec keeps other programs started meanwhile from holding the write end open, which
    // would hide the end-of-file of a dead server. The forked child clears the flag for Xvfb.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls until exec. The server must not outlive a
        // test process that crashes or is killed on a timeout.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl, no death signal will come; the changed parent pid shows
        // it.
        if (::getppid() != parent) ::_exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::fcntl(fds[1], F_SETFD, 0);
        ::execvp("Xvfb", args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid_ > 0 && number.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        // Short polls let the loop notice the deadline while the server is silent.
        if (::poll(&ready, 1, 100) <= 0) continue;
        char c = 0;
        if (::read(fds[0], &c, 1) != 1) break;
        number += c;
    }
    ::close(fds[0]);
    if (number.find('\n') != std::string::npos) {
        // Reading "7" and a newline gives the display ":7".
        display_ = ":" + number.substr(0, number.find('\n'));
        ready_ = true;
    } else if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Keeps the destructor from signalling a pid that is already reaped.
        pid_ = -1;
    }
}

XServer::~XServer() {
    // The window manager is a client of this server, so it goes first.
    window_manager_.reset();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::vector<std::string> XServer::Environment(std::vector<std::string> more) const {
    // The bare names make Child drop the variables that UseHeadlessDisplay sets, which would keep
    // the program's windows off this display.
    std::vector<std::string> env = {"DISPLAY=" + display_,
                                    "SDL_VIDEODRIVER=", "TESSARY_HEADLESS_DESKTOP="};
    env.insert(env.end(), more.begin(), more.end());
    return env;
}

int XServer::Run(const std::string& command) const {
    // The export covers every command of a pipeline, where a plain prefix would reach only the
    // first.
    return std::system(("DISPLAY=" + display_ + "; export DISPLAY; " + command).c_str());
}

bool XServer::StartWindowManager() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        window_manager_ =
            std::make_unique<Child>(std::vector<std::string>{"openbox", "--sm-disable"},
                                    Environment(), folder_ / "wm-out.txt", folder_ / "wm-err.txt");
        const bool taken = WaitFor(
            [this] {
                // An openbox that has ended also stops the wait, so the check after it tells a
                // running manager from a dead one.
                return window_manager_->WaitEnd(0) ||
                       Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window "
                           "id'") == 0;
            },
            30.0);
        if (taken && !window_manager_->WaitEnd(0)) return true;
    }
    return false;
}

namespace {

// Not a static object: a death test's child that ends through exit() must not stop
// the parent's server. A child's own server ends with the child (see XServer).
XServer* g_own_display = nullptr;

}  // namespace

void UseHeadlessDisplay() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The size of the own X display's screen, room for the game's 1600 x 900 field.
    setenv("TESSARY_HEADLESS_DESKTOP", "1920x1080", 1);
    unsetenv("DISPLAY");
}

bool UseOwnDisplay() {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("TESSARY_HEADLESS_DESKTOP");
    // A server that failed to start is kept too, so later calls return false without another try
    // until StopOwnDisplay clears it.
    if (g_own_display == nullptr) {
        // 24-bit colour: the default screen has 8 bits, too few for the pixel tests.
        g_own_display = new XServer(1920, 1080, std::filesystem::temp_directory_path());
    }
    if (g_own_display->ok()) setenv("DISPLAY", g_own_display->display().c_str(), 1);
    return g_own_display->ok();
}

void StopOwnDisplay() {
    delete g_own_display;
    g_own_display = nullptr;
}

}  // namespace tessary::testing
