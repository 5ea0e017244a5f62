// SPDX-License-Identifier: Zlib
// The game-facing start of a recording or replay: the journal takes the program's
// command line and arguments from here, and a replay gives the recorded ones back.
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/lifecycle.h"
#include "runtime/journal/journal.h"
#include "runtime/journal/journal_session.h"

namespace tessary {

int StartRecording(const RtString& path) {
    JournalProgram program;
    program.started = g_device != nullptr;
    program.command_line = CommandLineString().c_str();
    for (int i = 0; i < ProgramArgumentCount(); ++i) {
        program.arguments.emplace_back(ProgramArgument(i).c_str());
    }
    return BeginRecording(path.c_str(), program);
}

void StartReplay(const RtString& path, double speed) {
    const JournalProgram recorded = BeginReplay(path.c_str(), speed, g_device != nullptr);
    SetCommandLineString(RtString(recorded.command_line.c_str()));
    std::vector<RtString> arguments;
    for (const std::string& argument : recorded.arguments) arguments.emplace_back(argument.c_str());
    SetProgramArguments(arguments);
}

void StartJournalFromEnvironment() {
    const char* replay = std::getenv("TESSARY_REPLAY");
    const char* record = std::getenv("TESSARY_RECORD");
    const bool replaying = replay != nullptr && replay[0] != 0;
    if (replaying && record != nullptr && record[0] != 0) {
        // A replay records nothing; dropping one of the two in silence would surprise.
        RefuseJournal("replay: TESSARY_RECORD and TESSARY_REPLAY are both set; set only one");
    }
    if (replaying) {
        double speed = 0.0;
        const char* speed_text = std::getenv("TESSARY_REPLAY_SPEED");
        if (speed_text != nullptr && speed_text[0] != 0) {
            char* end = nullptr;
            speed = std::strtod(speed_text, &end);
            if (*end != 0 || !(speed >= 0.0) || speed > 1e6) {
                RefuseJournal("replay: TESSARY_REPLAY_SPEED must be a number of 0 or more");
            }
        }
        StartReplay(RtString(replay), speed);
        return;
    }
    if (record != nullptr && record[0] != 0) StartRecording(RtString(record));
}

}  // namespace tessary
