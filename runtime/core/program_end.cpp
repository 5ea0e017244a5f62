// SPDX-License-Identifier: Zlib
// The program's end (see program_end.h).
#include "runtime/core/program_end.h"

#include "runtime/core/program_end_internal.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {
bool g_ending = false;
bool g_fatal_end = false;
int g_status_override = -1;
ProgramShutdown g_shutdown = nullptr;
ProcessExit g_process_exit = nullptr;
}  // namespace

ProgramShutdown SetProgramShutdown(ProgramShutdown shutdown) {
    const ProgramShutdown previous = g_shutdown;
    g_shutdown = shutdown;
    return previous;
}

ProcessExit SetProcessExit(ProcessExit exit) {
    const ProcessExit previous = g_process_exit;
    g_process_exit = exit;
    return previous;
}

void ResetProgramEnd() {
    g_ending = false;
    g_fatal_end = false;
    g_status_override = -1;
}

void EndProgram() {
    if (g_ending) return;
    g_ending = true;
    if (g_shutdown != nullptr) g_shutdown();
    platform::PrintStdout("exit\n");
    const int status = g_status_override >= 0 ? g_status_override : g_fatal_end ? 1 : 0;
    if (g_process_exit != nullptr) g_process_exit(status);
    platform::Exit(status);
}

void EndProgramAfterError() {
    if (!g_ending) g_fatal_end = true;
    EndProgram();
}

void SetProgramEndStatus(int status) { g_status_override = status; }

}  // namespace tessary
