// SPDX-License-Identifier: Zlib
// A minimal game for the lifecycle tests. Its first argument picks what GameMain does:
//   (none)   return at once, so the program ends through the normal path
//   bounds   index an array out of bounds, a fatal runtime error
//   loop     register-free return, then the "TSY_ON_LOOP" routine runs three times
//   quiet    as (none), with the software-renderer warning box switched off
//   args     prints each program argument after the first on a line of its own, in <>
//   folders NAME   with NAME as the asset folder's name, prints the launch folder, the
//            asset folder and the user's data folder on lines of their own, in <>
#include <cstdio>
#include <cstring>

#include "runtime/tessary.h"

using namespace tessary;

namespace {

int g_loop_runs = 0;

void OnLoop() {
    ++g_loop_runs;
    WriteLogF("loop %d\n", g_loop_runs);
    if (g_loop_runs == 3) RunNamedLoop(RtString(""));
}

void OnQuit() { WriteLog("quit hook\n"); }

bool ArgumentIs(const char* word) {
    const RtString line = CommandLineString();
    const int blank = Find(line, RtString(" "));
    return blank >= 0 && std::strcmp(line.c_str() + blank + 1, word) == 0;
}

}  // namespace

TESSARY_NAMED_ROUTINE(OnQuit, "TSY_ON_QUIT");
TESSARY_NAMED_ROUTINE(OnLoop, "TSY_ON_LOOP");

void GamePreInit() {
    RuntimeSettings& settings = Settings();
    settings.width = 320;
    settings.height = 240;
    settings.frames_per_second = 60;
    if (ArgumentIs("quiet")) settings.driver_warning = 0;
    if (ProgramArgument(1) == RtString("folders")) settings.asset_folder = ProgramArgument(2);
    WindowTitleRef() = "Spine probe";
}

int GameMain() {
    WriteLog("game main\n");
    if (ProgramArgument(1) == RtString("args")) {
        for (int i = 2; i < ProgramArgumentCount(); ++i) {
            std::printf("<%s>\n", ProgramArgument(i).c_str());
        }
        std::printf("<%s>\n", ProgramArgument(ProgramArgumentCount()).c_str());
        for (const char* option : {"--seed", "--frames"}) {
            std::printf("<%s=%s>\n", option, ProgramOption(option, "none").c_str());
        }
    }
    if (ProgramArgument(1) == RtString("folders")) {
        std::printf("<%s>\n<%s>\n<%s>\n", LaunchFolder().c_str(), AssetFolder().c_str(),
                    UserDataFolder().c_str());
    }
    if (ArgumentIs("empty_read")) {
        // A save file left empty: reading a line from it ends the program.
        const RtString file = GetEnv("TMPDIR") + "/empty.txt";
        OpenChannel(1, file, ModeCreate);
        CloseChannel(1);
        OpenChannel(1, file, ModeRead);
        int value = 0;
        ReadLineInt(1, value);
    }
    if (ArgumentIs("bounds")) {
        RtArray<double> values;
        values.SetDimensions(3);
        values.At(7) = 1.0;
    }
    return 0;
}
