// The program's end (see program_end.h).
#include "runtime/core/program_end.h"

#include "runtime/platform/process.h"

namespace tessary {

namespace {
bool g_ending = false;
bool g_fatal_end = false;
void (*g_shutdown)() = nullptr;
}  // namespace

void SetProgramShutdown(void (*shutdown)()) { g_shutdown = shutdown; }

void EndProgram() {
    if (g_ending) return;
    g_ending = true;
    if (g_shutdown != nullptr) g_shutdown();
    platform::PrintStdout("exit\n");
    platform::Exit(g_fatal_end ? 1 : 0);
}

void EndProgramAfterError() {
    if (!g_ending) g_fatal_end = true;
    EndProgram();
}

bool ProgramEnding() { return g_ending; }

}  // namespace tessary
