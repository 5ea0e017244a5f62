// SPDX-License-Identifier: Zlib
// Start-up sequence, shutdown and program end.
#include "runtime/frame/lifecycle.h"

#include <string>
#include <utility>

#include "runtime/audio/music.h"
#include "runtime/audio/sound.h"
#include "runtime/core/errors_internal.h"
#include "runtime/core/log_internal.h"
#include "runtime/core/named_routines.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/files/archive.h"
#include "runtime/files/channels_internal.h"
#include "runtime/files/paths.h"
#include "runtime/frame/gl_device.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/builtin_font.h"
#include "runtime/graphics/font_internal.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/input/input_devices.h"
#include "runtime/journal/journal_session.h"
#include "runtime/platform/fs.h"
#include "runtime/platform/process.h"
#include "runtime/values/math_random.h"

namespace tessary {

namespace {

RuntimeSettings g_settings;
RtString g_window_title;
RtString g_command_line;
std::vector<RtString> g_arguments;
RtString g_program_folder;
RtString g_program_path;
RtString g_launch_folder;
bool g_quit_hook_done = false;

// Nothing can be shown: say why and end, rather than run a game nobody can see.
void EndWithoutWindow() {
    std::string reason = platform::Current().FailureReason();
    if (reason.empty()) reason = "cannot create the game window";
    WriteNotice(reason + "\n");
    EndProgramAfterError();
}

// The browser may end the program without a word once its page is hidden or
// left: what the program saves at its end it saves now ("TSY_ON_SAVE"), and it
// plays on when it is not ended.
void SaveBeforeAnEnd() {
    if (g_quit_hook_done) return;
    CallByName(RtString("TSY_ON_SAVE"));
}

}  // namespace

RuntimeSettings& Settings() { return g_settings; }

void DeviceScreenSize(int* width, int* height) {
    *width = g_device != nullptr ? g_device->width : 0;
    *height = g_device != nullptr ? g_device->height : 0;
    if (g_device != nullptr && g_device->orientation % 2 == 1) std::swap(*width, *height);
}
RtString CommandLineString() { return g_command_line; }
void SetCommandLineString(const RtString& text) { g_command_line = text; }
int ProgramArgumentCount() { return static_cast<int>(g_arguments.size()); }
RtString ProgramArgument(int index) {
    if (index < 0 || index >= ProgramArgumentCount()) return RtString();
    return g_arguments[static_cast<std::size_t>(index)];
}
RtString ProgramOption(const RtString& name, const RtString& otherwise) {
    for (int i = 1; i + 1 < ProgramArgumentCount(); ++i) {
        if (g_arguments[static_cast<std::size_t>(i)] == name)
            return g_arguments[static_cast<std::size_t>(i + 1)];
    }
    return otherwise;
}
void SetProgramArguments(const std::vector<RtString>& arguments) { g_arguments = arguments; }
RtString& WindowTitleRef() { return g_window_title; }
const RtString& ProgramFolder() { return g_program_folder; }
const RtString& ProgramPathRef() { return g_program_path; }
RtString LaunchFolder() { return g_launch_folder; }

void RuntimeInit(void* instance, int show_mode, const RtString& title) {
    StartNewLog();
    WriteLog("Start new log...\n");
    Flags().auto_pause = 1;

    // Skipping changes no game state: the user's word on it is taken as it stands.
    const RtString skipping = GetEnv(RtString("TESSARY_FRAME_SKIPPING"));
    if (skipping == "0" || skipping == "1") g_settings.frame_skipping = skipping == "1" ? 1 : 0;

    WriteLog("timer\n");
    InitTimer();

    WriteLog("rbow\n");
    g_device = new OpenGLZuridedi();
    WriteLog("rbow init\n");
    if (!CreateGameWindow(g_device, g_settings.width, g_settings.height, 0,
                          g_settings.frames_per_second, g_settings.multisample)) {
        EndWithoutWindow();
        return;
    }

    SetWindowCaption(title);
    WriteLog("Cptn\n");
    TitleRestoreRef() = title;

    SeedRandom(static_cast<int>(TimerMs()));

    WriteLog("Network\n");

    WriteLog("Input\n");
    g_input = new InputDevices();

    WriteLog("Window mode\n");
    if (g_settings.fullscreen != 0) {
        SetFullscreenMode(g_device);
    } else {
        SetWindowedMode(g_device);
    }

    WriteLog("Create DXin\n");
    InitInput(g_input, g_device->window, &DeviceScreenSize, g_settings.hide_mouse != 0);
    WriteLog("reptr\n");
    g_input->window = g_device->window;

    WriteLog("getexe\n");
    const std::string program_path = platform::ProgramPath();
    g_program_path = program_path.c_str();
    const std::size_t cut = program_path.find_last_of('/');
    g_program_folder = program_path.substr(0, cut == std::string::npos ? 0 : cut).c_str();
    WriteLog("cd\n");
    // Kept for paths the command line gives relative to where the program started.
    g_launch_folder = GetCurrentDir();
    if (g_launch_folder.Length() > 1) g_launch_folder.Truncate(g_launch_folder.Length() - 1);
    platform::Chdir(g_program_folder.c_str());
    WriteLogF("exepath=curdir= %s\n", g_program_folder.c_str());

    WriteLog("shoeboxing...\n");
    SetupReaders(g_program_path.c_str(), g_program_path.c_str());

    WriteLog("init gettimer\n");
    ResetFrameClock();

    WriteLog("clear screen\n");
    ClearBackgroundImage();
    SetClearColour(0);
    ClearOrDrawBackground();
    WriteLog("flip\n");
    // Nothing of the game has been shown yet: no frame to keep a rate with.
    SwapUnpaced(g_device, nullptr);
    WriteLog("mk2D\n");
    ResetDrawState(g_device);
    InstallBuiltinFont(0);

    WriteLog("finding font...\n");
    LoadDefaultFont();

    ClearPausedFlag();
    ResetFrameClock();

    if (show_mode == 0) HideGameWindow(g_device);
    ApplyPointerVisibility(g_settings.hide_mouse == 0);

    // Pointer events always reach the window here, so the pointer path is always on.
    WriteLog("Win8+ mouse as pointer\n");

    CreateSoundDevice();
    platform::SetEndWarning(&SaveBeforeAnEnd);
    WriteLog("Init Finalized\n");
    // Drawing before the first presented frame runs without blending.
    SetBlendLevel(0);
}

void RuntimeShutdown() {
    if (!g_quit_hook_done) {
        g_quit_hook_done = true;
        CallByName(RtString("TSY_ON_QUIT"));
    }
    // The journal ends where the program's own work ends, in a recording and a replay alike.
    FinishJournal();
    if (g_device == nullptr) return;
    WriteLog("Shut down TSY\n");
    ShutdownMusic();
    platform::Chdir(g_program_folder.c_str());
    CloseAllChannels();
    if (g_input != nullptr) {
        ReleaseInput(g_input);
        delete g_input;
        g_input = nullptr;
    }
    DestroySoundDevice();
    // The device's destructor closes a window that is still open and frees its context.
    delete g_device;
    g_device = nullptr;
    DestroyReaders();
    WriteLog("tsy is shut down\n");
}

namespace {

// What EndProgram does before the process ends, for every program that links the
// runtime's start-up: installed while static objects are built, so that an end
// requested before start-up (a usage error in GamePreInit) also runs the quit hook.
void ShutdownAtEnd() {
    if (g_settings.debug_mode != 0) {
        const ErrorState& errors = Errors();
        WriteLog("-End On Line\n");
        WriteLogF("%d\n", errors.last_error);
        WriteLogF("%d\n", errors.error_line - 1);
        WriteLogF("%d\n", errors.current_line);
        WriteLogF("%d\n", errors.current_file);
    }
    RuntimeShutdown();
}

[[maybe_unused]] const bool g_shutdown_installed = (SetProgramShutdown(&ShutdownAtEnd), true);

}  // namespace

}  // namespace tessary
