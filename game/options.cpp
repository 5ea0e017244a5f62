// SPDX-License-Identifier: Zlib
// Command-line options: parsing, the frame limit and its summary, the screenshot
// and the full-screen toggle.
#include "game/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "game/autopilot.h"
#include "game/game.h"

using namespace tessary;

namespace vexolids {

namespace {

// The usual exit status of a command-line usage error.
constexpr int kUsageErrorStatus = 2;
// A cap no frame reaches: the pacing never waits.
constexpr double kUncappedRate = 1000000.0;

// A new option needs its entry here, a branch in ParseOptionList() and, when a value follows it, a
// place in kValuedOptions. The defaults quoted in the text repeat those set in GameOptions.
const char kUsage[] =
    "Usage: vexolids [options]\n"
    "\n"
    "Options:\n"
    "  --help             show this text and end\n"
    "  --version          show the game's version and end\n"
    "  --fullscreen       start in full screen\n"
    "  --seed N           start the random numbers from N, so a run can be repeated\n"
    "  --joystick N       steer with joystick N, counted from 0 (default 1)\n"
    "  --demo             the game plays itself\n"
    "  --frames N         end after N frames and print a summary\n"
    "  --uncapped         no frame-rate cap\n"
    "  --screenshot FILE  save the last frame as a PNG image before ending\n"
    "  --score-file FILE  read and save the best score in FILE (the demo keeps its\n"
    "                     best score only in memory unless this names a file)\n"
    "  --record FILE      record the session to FILE (for a bug report, or a replay)\n"
    "  --replay FILE      replay a recorded session; the keyboard is ignored, Esc ends it\n"
    "  --replay-speed N   replay at N times the recorded speed (1: as played; default:\n"
    "                     as fast as it runs)\n"
    "\n"
    "Controls:\n"
    "  Left, Right        move the ship (or the steering joystick's stick)\n"
    "  Up                 fire, one shot per press (or the joystick's first button)\n"
    "  S                  start a game on the title screen\n"
    "  C                  continue to the title screen after the game is over\n"
    "  Esc, left Alt+F4   quit (closing the window does too)\n"
    "  Alt+Enter          switch between window and full screen\n";

GameOptions g_options;
std::int64_t g_frames = 0;
std::int64_t g_drawn_frames = 0;
bool g_fullscreen = false;
// Whether Alt and Enter were down together at the last check, so that a held pair switches the
// screen only once.
bool g_toggle_held = false;
// Negative means that no frame has been presented yet; PresentGameFrame() tests for this to tell
// the first frame from the later ones.
double g_first_frame_ms = -1.0;
double g_last_frame_ms = 0.0;
// Times between consecutive frames, filled only under a frame limit. A run of N frames leaves N -
// 1 entries, as the first has no predecessor.
std::vector<float> g_frame_ms;
int g_games = 0;
double g_last_score = 0.0;

// The options followed by a value.
constexpr const char* kValuedOptions[] = {"--seed",       "--joystick",    "--frames",
                                          "--screenshot", "--score-file",  "--record",
                                          "--replay",     "--replay-speed"};

// The search compares text, not pointers, because one side of each comparison is a std::string.
bool TakesValue(const std::string& word) {
    return std::find(std::begin(kValuedOptions), std::end(kValuedOptions), word) !=
           std::end(kValuedOptions);
}

// Accepts a decimal number only if it takes up the whole text and lies in low..high; "12x" fails
// because parsing stops at the x. On failure `out` keeps its old value.
bool ParseNumber(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& out) {
    // Without this test an empty text would pass as 0, since strtoll would stop at once on the
    // terminating zero.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an earlier error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || value < low || value > high) return false;
    out = value;
    return true;
}

bool ParseReal(const std::string& text, double low, double high, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The range test is written as a negated "inside" so that "nan", which strtod accepts, fails
    // it too: every comparison with NaN is false.
    if (errno != 0 || *end != 0 || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

// Takes its own copy because the selection reorders the values. The index is rounded down: for 100
// values, 0.5 gives 49.5 and picks index 49, and 0.99 gives 98.01 and picks index 98.
double Percentile(std::vector<float> values, double fraction) {
    if (values.empty()) return 0.0;
    const auto k = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    // Puts only element k where a full sort would, which is all that is read.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

// An empty path must stay empty, because later code takes an empty name to mean that the option
// was not given.
RtString PathFromLaunchFolder(const std::string& path) {
    if (path.empty() || path[0] == '/') return RtString(path.c_str());
    return GetCurrentDir() + path.c_str();
}

void FinishFrameLimitedRun() {
    // N frames enclose N - 1 intervals, hence the subtraction below: 601 frames with 10 seconds
    // between the first and the last make 60 fps. A run of one frame has no span and reports 0.
    const double seconds = (g_last_frame_ms - g_first_frame_ms) / 1000.0;
    const double fps = seconds > 0.0 ? static_cast<double>(g_frames - 1) / seconds : 0.0;
    std::printf(
        "vexolids: %lld frames (%lld drawn), %.1f fps, frame time median %.3f ms, "
        "99th percentile %.3f ms, "
        "first frame at %.1f ms; %d games, last score %.0f, score %.0f, high score %d\n",
        static_cast<long long>(g_frames), static_cast<long long>(g_drawn_frames), fps,
        Percentile(g_frame_ms, 0.5), Percentile(g_frame_ms, 0.99), g_first_frame_ms, g_games,
        g_last_score, GameState.score, GameState.hiscore);
    std::fflush(stdout);
    EndProgram();
}

void CheckFullscreenToggle() {
    const bool alt = KeyDown(kScanLeftAlt) != 0 || KeyDown(kScanRightAlt) != 0;
    const bool enter = KeyDown(kScanEnter) != 0 || KeyDown(kScanKeypadEnter) != 0;
    const bool held = alt && enter;
    // Acts only on the change from released to held. Letting go of either key clears the latch, so
    // the next press counts again.
    if (held && !g_toggle_held) ToggleFullscreen();
    g_toggle_held = held;
}

// The options of a replay's command line that the recorded run's own replace,
// as given ("--seed 5, --demo"); empty when there are none. The words parsed
// without error.
std::string IgnoredByReplay(const std::vector<std::string>& words) {
    std::string ignored;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool valued = TakesValue(word);
        const bool kept = word == "--replay" || word == "--replay-speed" || word == "--screenshot";
        if (!kept) {
            if (!ignored.empty()) ignored += ", ";
            ignored += word;
            // The next word is there, since ParseOptionList() has already accepted these words and
            // refuses a valued option at the end of the list.
            if (valued) ignored += " " + words[i + 1];
        }
        // Steps over the value so that it is not taken for an option: in "--score-file --demo" the
        // second word is a file name.
        if (valued) ++i;
    }
    return ignored;
}

}  // namespace

// Walks the words once, skipping the program's name at index 0. When an option is repeated the
// last one wins, and options stored before an error stay set in `options`.
bool ParseOptionList(const std::vector<std::string>& words, GameOptions& options,
                     std::string& error) {
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Tested ahead of each use of words[i + 1], which keeps the index inside the list. A
        // valued option whose value is missing or bad matches no branch and so reaches the final
        // else.
        const bool has_value = i + 1 < words.size();
        std::int64_t number = 0;
        if (word == "--help") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "--fullscreen") {
            options.fullscreen = true;
        } else if (word == "--demo") {
            options.demo = true;
        } else if (word == "--uncapped") {
            options.uncapped = true;
        } else if (word == "--seed" && has_value &&
                   ParseNumber(words[i + 1], INT32_MIN, INT32_MAX, number)) {
            // Kept apart from the number because 0 is a valid seed.
            options.seed_given = true;
            options.seed = static_cast<int>(number);
            ++i;
        } else if (word == "--joystick" && has_value && ParseNumber(words[i + 1], 0, 9, number)) {
            options.joystick = static_cast<int>(number);
            ++i;
        } else if (word == "--frames" && has_value &&
                   ParseNumber(words[i + 1], 1, INT64_MAX / 2, number)) {
            // The upper bound of INT64_MAX / 2 leaves room for the small sums PresentGameFrame()
            // forms with the frame count.
            options.frames = number;
            ++i;
        } else if (word == "--screenshot" && has_value && !words[i + 1].empty()) {
            options.screenshot = words[i + 1];
            ++i;
        } else if (word == "--score-file" && has_value && !words[i + 1].empty()) {
            options.score_file = words[i + 1];
            ++i;
        } else if (word == "--record" && has_value && !words[i + 1].empty()) {
            options.record = words[i + 1];
            ++i;
        } else if (word == "--replay" && has_value && !words[i + 1].empty()) {
            options.replay = words[i + 1];
            ++i;
        } else if (word == "--replay-speed" && has_value &&
                   ParseReal(words[i + 1], 0.0, 1000.0, options.replay_speed)) {
            // ParseReal() has already stored the speed, and does so only on success, so just the
            // index has to move.
            ++i;
        } else {
            // Separates a known option with a bad value from an unknown word: "--frames 0" needs a
            // valid value, while "--frame 5" is an unknown option.
            error = TakesValue(word) ? "option " + word + " needs a valid value"
                                     : "unknown option " + word;
            return false;
        }
    }
    return true;
}

// A replay goes through here twice: first with the words of this command line, then, from inside
// the first call, with those of the recorded run.
void ParseGameOptions() {
    // Argument by argument as the program received them: a blank or a quote inside
    // one stays part of it.
    std::vector<std::string> words;
    for (int i = 0; i < ProgramArgumentCount(); ++i) words.emplace_back(ProgramArgument(i).c_str());
    GameOptions options;
    std::string error;
    if (!ParseOptionList(words, options, error)) {
        // A usage error, before the runtime has started: nothing to shut down.
        std::fprintf(stderr, "vexolids: %s\nTry 'vexolids --help' for the options.\n",
                     error.c_str());
        std::exit(kUsageErrorStatus);
    }
    // Reached only when the whole list has parsed, so "--help" beside an unknown word is still a
    // usage error. With both options given, the help text wins.
    if (options.help || options.version) {
        if (options.help) {
            std::printf("%s", kUsage);
        } else {
            std::printf("Vexolids 1.0 (built %s)\n", GameBuildText("COMPILED").c_str());
        }
        // Nothing has started yet, so there is nothing to shut down and nothing more
        // to say.
        std::fflush(stdout);
        std::exit(0);
    }
    // The runtime makes the program's folder current during start-up; a relative
    // file name means the folder the program was started from.
    options.screenshot = PathFromLaunchFolder(options.screenshot).c_str();
    options.score_file = PathFromLaunchFolder(options.score_file).c_str();
    if (!options.replay.empty() && !options.record.empty() && IsReplaying() == 0) {
        // A replay records nothing; keeping one of the two in silence would surprise.
        std::fprintf(stderr, "vexolids: --record and --replay cannot be used together\n");
        std::exit(kUsageErrorStatus);
    }
    if (!options.replay.empty() && IsReplaying() == 0) {
        // The journal brings the recorded run's own arguments (a bad journal ends
        // here); only a screenshot of the replay is asked for on this command line.
        StartReplay(RtString(options.replay.c_str()), options.replay_speed);
        // Built from `words`, which still holds this command line; the nested call below collects
        // its own list.
        const std::string ignored = IgnoredByReplay(words);
        if (!ignored.empty()) {
            std::printf("vexolids: the replay ignores %s (the recorded run's options rule)\n",
                        ignored.c_str());
            std::fflush(stdout);
        }
        // The nested call relies on IsReplaying() being nonzero by now: that skips this branch and
        // ends the recursion after one level.
        ParseGameOptions();
        GameOptions replayed = CurrentOptions();
        // The nested call has cleared the recorded screenshot name, so this one, already resolved
        // against the launch folder, is put in afterwards.
        replayed.screenshot = options.screenshot;
        SetCurrentOptions(replayed);
        return;
    }
    if (IsReplaying() != 0) {
        // A replay writes nothing of the recorded run's: no journal, no screenshot.
        options.record.clear();
        options.screenshot.clear();
    }
    if (!options.record.empty()) StartRecording(RtString(options.record.c_str()));
    SetCurrentOptions(options);
}

const GameOptions& CurrentOptions() { return g_options; }

void SetCurrentOptions(const GameOptions& options) {
    g_options = options;
    // Counting restarts with the new options, so a frame limit is measured from here.
    g_frames = 0;
    g_drawn_frames = 0;
    g_first_frame_ms = -1.0;
    g_frame_ms.clear();
    if (options.frames > 0) {
        // Reserving ahead avoids reallocation while frames are being timed. The cap of 4194304
        // entries keeps a huge limit from claiming memory up front; a longer run grows the list as
        // it goes.
        g_frame_ms.reserve(
            static_cast<std::size_t>(std::min<std::int64_t>(options.frames, 1 << 22)));
    }
}

int SteeringJoystick() { return g_options.joystick; }

double FrameRateCap(double game_rate) { return g_options.uncapped ? kUncappedRate : game_rate; }

void ApplySeedOption() {
    if (g_options.seed_given) SeedRandom(g_options.seed);
}

void ApplyStartOptions() {
    // However the program ends, the last frame shown is the screenshot.
    if (!g_options.screenshot.empty()) KeepShownFrames(1);
    // Must follow LoadGameAssets(), which sets the screen size itself and would undo the switch.
    if (g_options.fullscreen) ToggleFullscreen();
    if (g_options.demo) StartAutopilot();
}

void ToggleFullscreen() {
    if (!g_fullscreen) {
        // The desktop's own mode: the play field is scaled into it and centred,
        // with bars where the shapes differ.
        double w = 0.0;
        double h = 0.0;
        DesktopSize(&w, &h);
        SetScreenSize(static_cast<int>(w), static_cast<int>(h), 1);
        SetLogicalResolution(GameState.screen_width, GameState.screen_height);
    } else {
        // Takes back the two settings in the reverse order of the other branch.
        SetLogicalResolution(0, 0);
        SetScreenSize(static_cast<int>(GameState.screen_width),
                      static_cast<int>(GameState.screen_height), 0);
    }
    g_fullscreen = !g_fullscreen;
}

void PresentGameFrame() {
    // Worked out before the count goes up, so the 1 stands for the frame about to be shown: with a
    // limit of 10 it is true when g_frames is 9. The test for 2 below then holds one frame
    // earlier, at 8, in time to force the tenth to be drawn.
    const bool last = g_options.frames > 0 && g_frames + 1 >= g_options.frames;
    g_drawn_frames += FrameIsDrawn();
    // The last frame is drawn (it is the screenshot's) however late it is.
    if (g_options.frames > 0 && g_frames + 2 >= g_options.frames) DrawNextFrame();
    ShowFrame();
    ++g_frames;
    const double now = ElapsedMs();
    if (g_first_frame_ms < 0.0) {
        g_first_frame_ms = now;
    } else if (g_options.frames > 0) {
        g_frame_ms.push_back(static_cast<float>(now - g_last_frame_ms));
    }
    g_last_frame_ms = now;
    // Comes after the timing above so that the summary includes the last frame.
    if (last) FinishFrameLimitedRun();
    if (g_options.demo) PlanAutopilotKeys();
    CheckFullscreenToggle();
}

void SaveScreenshotAtEnd() {
    if (g_options.screenshot.empty()) return;
    // Depends on ApplyStartOptions() having asked for shown frames to be kept. A failure is only
    // reported.
    if (SaveShownFrame(g_options.screenshot.c_str()) == 0) {
        std::printf("vexolids: could not save the screenshot %s\n", g_options.screenshot.c_str());
        std::fflush(stdout);
    }
}

// Needs the final score, so it must be called before GameOverFrame() sets the score to zero.
void NoteGameOver(double score) {
    ++g_games;
    g_last_score = score;
}

std::int64_t PresentedFrames() { return g_frames; }

}  // namespace vexolids
