// SPDX-License-Identifier: Zlib
// The hand-over from the process entry to the game.
#include "runtime/core/errors_internal.h"
#include "runtime/core/named_routines.h"
#include "runtime/core/program_end.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/journal/journal_session.h"
#include "runtime/platform/process.h"

#include <string>
#include <vector>

namespace tessary {

namespace {

// Called after RuntimeInit, so the game starts with no error code or line number left from
// start-up.
void ZeroErrorState() {
    ErrorState& errors = Errors();
    errors.last_error = 0;
    errors.error_line = 0;
    errors.current_line = 0;
}

void TakeProcessArguments() {
    SetCommandLineString(RtString(platform::CommandLine().c_str()));
    std::vector<RtString> arguments;
    for (const std::string& argument : platform::ProcessArguments()) {
        arguments.emplace_back(argument.c_str());
    }
    SetProgramArguments(arguments);
}

}  // namespace

int RuntimeMain(void* instance, int show_mode) {
    // Comes before the journal starts, since taking them afterwards would overwrite the arguments
    // a replay puts in place.
    TakeProcessArguments();
    // A replay's recorded arguments are in place before the game reads any.
    StartJournalFromEnvironment();
    GamePreInit();
    RuntimeInit(instance, show_mode, WindowTitleRef());
    ZeroErrorState();
    const int result = GameMain();
    // Reached only once GameMain has returned; without a routine of this name, control goes
    // straight on to EndProgram.
    if (FindNamedRoutine("TSY_ON_LOOP") != nullptr) RunNamedLoop(RtString("TSY_ON_LOOP"));
    EndProgram();
    return result;
}

// Does the same start-up as RuntimeMain but takes no process arguments, starts no journal and
// leaves running and ending the game to the caller.
int RuntimeInitOnly(void* instance) {
    GamePreInit();
    RuntimeInit(instance, 1, WindowTitleRef());
    ZeroErrorState();
    return 1;
}

}  // namespace tessary
