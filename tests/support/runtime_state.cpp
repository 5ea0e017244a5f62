// SPDX-License-Identifier: Zlib
// Scoped named routines and the caught program end (see runtime_state.h).
#include "tests/support/runtime_state.h"
#include "runtime/core/named_routines_internal.h"
#include "runtime/core/program_end_internal.h"

namespace tessary::testing {

namespace {

// The status an end reached, thrown from the process end back to Run.
struct ProcessEnded {
    int status;
};

// The counts are global because the hooks below are free functions with no object to reach; two
// captures alive together would share them.
int g_shutdowns = 0;
int g_exits = 0;

void CountShutdown() { ++g_shutdowns; }

// Throwing keeps control from returning to the code that asked for the end. The exception must
// travel up to Run, so a catch-all handler in between would swallow it.
void ThrowEnd(int status) {
    ++g_exits;
    throw ProcessEnded{status};
}

}  // namespace

// The result is kept so that the destructor removes nothing when the registration failed.
ScopedNamedRoutine::ScopedNamedRoutine(NamedRoutine routine, const char* name)
    : routine_(routine), name_(name), registered_(RegisterNamedRoutine(routine, name)) {}

ScopedNamedRoutine::~ScopedNamedRoutine() {
    if (registered_) UnregisterNamedRoutine(routine_, name_);
}

ProgramEndCapture::ProgramEndCapture()
    : installed_shutdown_(SetProgramShutdown(&CountShutdown)),
      installed_exit_(SetProcessExit(&ThrowEnd)) {
    g_shutdowns = 0;
    g_exits = 0;
    ResetProgramEnd();
}

ProgramEndCapture::~ProgramEndCapture() {
    SetProgramShutdown(installed_shutdown_);
    SetProcessExit(installed_exit_);
    ResetProgramEnd();
}

// Only the end's own exception is caught; others, such as a failure inside the body, pass through.
int ProgramEndCapture::Run(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProcessEnded& end) {
        return end.status;
    }
    return kNoEnd;
}

void ProgramEndCapture::Reset() { ResetProgramEnd(); }

int ProgramEndCapture::shutdowns() const { return g_shutdowns; }

int ProgramEndCapture::exits() const { return g_exits; }

}  // namespace tessary::testing
