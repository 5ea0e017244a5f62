// SPDX-License-Identifier: Zlib
// Runtime state a test changes for one scenario and gives back: a named routine
// registered for the test's duration, and the program's end caught in the test
// process instead of ending it.
//
//   testing::ScopedNamedRoutine pause(OnPause, "TSY_ON_PAUSE");
//   testing::ProgramEndCapture end;
//   EXPECT_EQ(end.Run([&] { ShowFrame(); }), 0);  // the frame ended the program, status 0
#pragma once

#include <functional>
#include <string>

#include "runtime/core/named_routines.h"
#include "runtime/core/program_end_internal.h"

namespace tessary::testing {

// Registers the routine under the name; removes that entry at the end.
class ScopedNamedRoutine {
public:
    ScopedNamedRoutine(NamedRoutine routine, const char* name);
    ~ScopedNamedRoutine();
    ScopedNamedRoutine(const ScopedNamedRoutine&) = delete;
    ScopedNamedRoutine& operator=(const ScopedNamedRoutine&) = delete;

private:
    NamedRoutine routine_;
    std::string name_;
    bool registered_;
};

// While it lives, the program's end runs a shutdown that only counts instead of the
// installed one, and returns to the test instead of ending the process. At the end
// the installed shutdown and the real process end are back, and the end forgotten.
// One at a time.
class ProgramEndCapture {
public:
    // Run's result when the body returned without ending the program.
    static constexpr int kNoEnd = -1;

    ProgramEndCapture();
    ~ProgramEndCapture();
    ProgramEndCapture(const ProgramEndCapture&) = delete;
    ProgramEndCapture& operator=(const ProgramEndCapture&) = delete;

    // Runs the body; the exit status when it ended the program, else kNoEnd. The
    // program counts as ending until Reset.
    int Run(const std::function<void()>& body);
    // Forgets the end, so that the program can end again.
    void Reset();
    // Shutdowns run and process ends reached so far.
    int shutdowns() const;
    int exits() const;

private:
    ProgramShutdown installed_shutdown_;
    ProcessExit installed_exit_;
};

}  // namespace tessary::testing
