// SPDX-License-Identifier: Zlib
// The program's end (see program_end.h).
#include "runtime/core/program_end.h"

#include <cstdio>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/log_internal.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {
bool g_ending = false;
bool g_fatal_end = false;
// Negative means no override, so SetProgramEndStatus(0) counts as one and makes even a fatal end
// exit with 0.
int g_status_override = -1;
bool g_unwritten_save = false;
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

// Both installed hooks stay in place; only the state that decides the next end is cleared.
void ResetProgramEnd() {
    g_ending = false;
    g_fatal_end = false;
    g_status_override = -1;
    g_unwritten_save = false;
}

void EndProgram() {
    if (g_ending) return;
    // Set before the hook runs, so a shutdown that calls EndProgram again returns at once instead
    // of recursing.
    g_ending = true;
    if (g_shutdown != nullptr) g_shutdown();
    platform::PrintStdout("exit\n");
    // Worked out after the shutdown, so an unwritten save noted there still counts. A fatal end
    // with an unwritten save gives 1; with an override of 3 it gives 3.
    const int status = g_status_override >= 0 ? g_status_override
                       : g_fatal_end          ? 1
                       : g_unwritten_save     ? kUnwrittenSaveStatus
                                              : 0;
    // If this hook returns, the process still exits below with the same status.
    if (g_process_exit != nullptr) g_process_exit(status);
    platform::Exit(status);
}

void EndProgramAfterError() {
    // An error during a running shutdown prints nothing and leaves the fatal flag as it was.
    if (!g_ending) {
        g_fatal_end = true;
        // Standard output has only the "error:" line; the reason is in the log,
        // which sits in the temporary folder where nobody would look for it.
        char code[16];
        std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(LastError()));
        // Read before EndProgram, because the shutdown may add log lines of its own.
        const std::string last = LastLogLine();
        const std::string log = LogFilePath();
        platform::PrintStderr(("tessary: the program ends on error " + std::string(code) + "; " +
                               (last.empty() ? "its log " + log + " is empty"
                                             : "its log " + log + " ends with: " + last) +
                               "\n")
                                  .c_str());
    }
    EndProgram();
}

void SetProgramEndStatus(int status) { g_status_override = status; }

void NoteUnwrittenSave() { g_unwritten_save = true; }

}  // namespace tessary
