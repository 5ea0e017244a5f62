// SPDX-License-Identifier: Zlib
// Recorded sessions of whole programs replayed: the game played with real X key
// events, the glide example recorded under load and replayed without, a changed
// copy of it found out, journals that cannot be replayed, and a recording that
// runs out of file space. The recorded demo replays to the same last frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/options.h"
#include "runtime/journal/journal_format.h"
#include "tests/game/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using tessary::testing::Child;
using ::testing::HasSubstr;
using namespace vexolids;

// Single quotes make the shell take the path as one word, spaces included; the path itself must
// not hold a single quote, which would end the word early.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary: it closes at the end of this statement, so the bytes are written
    // out before a program started next reads the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The line of `out` that starts with `prefix`; empty when none does.
std::string LineStarting(const std::string& out, const std::string& prefix) {
    const std::size_t at = out.find(prefix);
    if (at == std::string::npos || (at > 0 && out[at - 1] != '\n')) return "";
    // For a last line without a newline, find gives npos and the length npos - at is still larger
    // than what is left, so substr runs to the end of the text.
    return out.substr(at, out.find('\n', at) - at);
}

// The keys each keyboard reading in a journal found down, in order (the runtime
// clears the states before each reading, so a reading lists exactly those); a journal
// still being written is read to its last whole frame.
std::vector<std::set<int>> KeyReadings(const fs::path& journal) {
    const std::string bytes = FileText(journal);
    tessary::MemoryJournalSource source(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size());
    tessary::JournalReader reader(source);
    tessary::JournalHeader header;
    std::vector<std::set<int>> readings;
    if (!reader.ReadHeader(header)) return readings;
    tessary::JournalRecord record;
    while (reader.Next(record)) {
        if (record.tag != tessary::JournalTag::kKeyboard) continue;
        std::set<int>& down = readings.emplace_back();
        for (std::size_t i = 0; i + 1 < record.bytes.size(); i += 2) {
            if (record.bytes[i + 1] != 0) down.insert(record.bytes[i]);
        }
    }
    return readings;
}

// Every scan code a journal's keyboard readings held down.
std::set<int> KeysInJournal(const fs::path& journal) {
    std::set<int> keys;
    for (const std::set<int>& down : KeyReadings(journal)) keys.insert(down.begin(), down.end());
    return keys;
}

// The first reading from `from` on that finds `code` down (`down`) or up; -1 if none.
long FirstReading(const fs::path& journal, std::size_t from, int code, bool down) {
    const std::vector<std::set<int>> readings = KeyReadings(journal);
    for (std::size_t i = from; i < readings.size(); ++i) {
        if ((readings[i].count(code) != 0) == down) return static_cast<long>(i);
    }
    return -1;
}

// Gives the focus to the window whose title starts with `title`.
bool FocusWindow(const std::string& title) {
    return std::system(("xdotool search --sync --onlyvisible --name '^" + title +
                        "' windowfocus --sync >/dev/null")
                           .c_str()) == 0;
}

// A real X key press the program recording `journal` cannot miss, however busy the
// machine: the key (xdotool's name for it) is held until the journal shows the
// program read it down, and let go until it shows the program read it up. The
// program reads the keyboard once a frame, so a shorter press could fall between
// two readings.
bool PressSeen(const fs::path& journal, const std::string& key, int code) {
    const std::size_t before = KeyReadings(journal).size();
    if (std::system(("xdotool keydown " + key).c_str()) != 0) return false;
    long down = -1;
    const bool seen = tessary::testing::WaitFor(
        [&] { return (down = FirstReading(journal, before, code, true)) >= 0; }, 60);
    if (std::system(("xdotool keyup " + key).c_str()) != 0 || !seen) return false;
    return tessary::testing::WaitFor(
        [&] { return FirstReading(journal, static_cast<std::size_t>(down) + 1, code, false) >= 0; },
        60);
}

// Lists files and folders at every depth by name, not by content. A set does not depend on the
// order the directory is read in, so two results compare directly.
std::set<std::string> FilesBelow(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(entry.path().string());
    }
    return names;
}

TEST(ReplayOptions, TheGameTakesThemAndListsThem) {
    GameOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptionList(
        {"vexolids", "--record", "my session.tsj", "--replay", "old.tsj", "--replay-speed", "0.5"},
        o, error))
        << error;
    EXPECT_EQ(o.record, "my session.tsj");
    EXPECT_EQ(o.replay, "old.tsj");
    EXPECT_EQ(o.replay_speed, 0.5);
    // The two lists that end in an option lack its value. "nan" has its own case because number
    // parsers such as strtod accept it and it is not less than 0, so a check for negative speeds
    // alone would let it through.
    const std::vector<std::vector<std::string>> bad_lists = {{"vexolids", "--record"},
                                                             {"vexolids", "--replay"},
                                                             {"vexolids", "--replay-speed", "-1"},
                                                             {"vexolids", "--replay-speed", "fast"},
                                                             {"vexolids", "--replay-speed", "nan"}};
    for (const std::vector<std::string>& bad : bad_lists) {
        GameOptions ignored;
        EXPECT_FALSE(ParseOptionList(bad, ignored, error)) << bad.back();
    }
    const game_test::ProgramResult help = game_test::RunCommand(
        "'" + (fs::path(TESSARY_BINARY_DIR) / "vexolids").string() + "' --help");
    for (const char* line : {"--record FILE", "--replay FILE", "--replay-speed N"}) {
        EXPECT_THAT(help.out, HasSubstr(line));
    }
}

// Each test works on its own copy of the game in a temporary folder, so the score files, journals
// and screenshots of one test cannot reach another. The glide programs run where they were built.
class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        game_test::CopyGame(folder_.path());
    }

    // The shell enters the copy first, so file names in arguments are relative to it. The
    // environment text is pasted directly in front of the program's name and must end in a space
    // when it is not empty, as in "A=1 ".
    game_test::ProgramResult Game(const std::string& arguments,
                                  const std::string& environment = "") {
        return game_test::RunCommand("cd " + Quoted(folder_.path()) + " && " + environment +
                                     "./vexolids " + arguments);
    }

    tessary::testing::TempFolder folder_{"replay"};
    const fs::path glide_ = fs::path(TESSARY_BINARY_DIR) / "examples" / "glide" / "glide";
    const fs::path changed_glide_ = fs::path(TESSARY_BINARY_DIR) / "changed" / "glide";
};

TEST_F(Replay, AGamePlayedWithRealKeysReplaysToTheSameLastFrame) {
    ASSERT_TRUE(tessary::testing::UseOwnDisplay());  // real X key events
    // The best score on disk when recording is drawn on the screen; the replay must
    // show the recorded one and leave the file as it finds it.
    const fs::path hiscore = folder_ / "Media" / "hiscore.bin";
    WriteFile(hiscore, std::string("\x30\x75", 2));  // 30000
    const fs::path journal = folder_ / "session.tsj";
    Child game({(folder_ / "vexolids").string(), "--seed", "4", "--screenshot",
                (folder_ / "recorded.png").string()},
               {"TESSARY_RECORD=" + journal.string()}, folder_ / "rec.out", folder_ / "rec.err");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(FocusWindow("Vexolids"));
    // S starts a game; Left, Up (a shot), Right and Up again play it; Esc ends the
    // program, held until it has ended.
    for (const auto& [key, code] : std::vector<std::pair<std::string, int>>{
             {"s", 0x1F}, {"Left", 0xCB}, {"Up", 0xC8}, {"Right", 0xCD}, {"Up", 0xC8}}) {
        ASSERT_TRUE(PressSeen(journal, key, code)) << key << ": " << FileText(folder_ / "rec.err");
    }
    ASSERT_EQ(std::system("xdotool keydown Escape"), 0);
    const bool ended = game.WaitEnd(60.0);
    std::system("xdotool keyup Escape");
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(game.status()) && WEXITSTATUS(game.status()) == 0)
        << FileText(folder_ / "rec.err");
    // The real key events reached the game through the journal: S, Left, Right, Up, Esc.
    EXPECT_THAT(KeysInJournal(journal), ::testing::IsSupersetOf({0x1F, 0xCB, 0xCD, 0xC8, 0x01}));

    WriteFile(hiscore, std::string("\x05\x00", 2));
    std::string first_out;
    for (const char* shot : {"replay1.png", "replay2.png"}) {
        const game_test::ProgramResult replay =
            Game(std::string("--replay session.tsj --screenshot ") + shot);
        ASSERT_EQ(replay.status, 0) << replay.out << replay.err;
        EXPECT_THAT(replay.out, ::testing::ContainsRegex("replay: [0-9]+ frames, matched\n"));
        EXPECT_EQ(game_test::CompareScreenshots(folder_ / "recorded.png", folder_ / shot), "");
        if (first_out.empty()) first_out = replay.out;
        EXPECT_EQ(replay.out, first_out) << "a second replay differs from the first";
    }
    EXPECT_EQ(FileText(hiscore), std::string("\x05\x00", 2));
}

TEST_F(Replay, AClockDrivenExampleReplaysUnderAnotherLoadAndAChangedOneDiverges) {
    ASSERT_TRUE(tessary::testing::UseOwnDisplay());  // real X key events
    const fs::path journal = folder_ / "glide.tsj";
    {
        // Two busy processes load the machine while the session is recorded.
        std::vector<std::unique_ptr<Child>> load;
        for (int i = 0; i < 2; ++i) {
            load.push_back(
                std::make_unique<Child>(std::vector<std::string>{"sh", "-c", "while :; do :; done"},
                                        std::vector<std::string>{}, "/dev/null", "/dev/null"));
        }
        // Frames enough for both presses on a loaded machine; the glide ends on its own.
        Child glide({glide_.string(), "--frames", "600"}, {"TESSARY_RECORD=" + journal.string()},
                    folder_ / "glide.out", folder_ / "glide.err");
        ASSERT_TRUE(FocusWindow("Glide"));
        EXPECT_TRUE(PressSeen(journal, "Right", 0xCD));
        EXPECT_TRUE(PressSeen(journal, "Down", 0xD0));
        ASSERT_TRUE(glide.WaitEnd(60.0));
    }
    const std::string recorded = LineStarting(FileText(folder_ / "glide.out"), "glide: stopped at");
    ASSERT_FALSE(recorded.empty()) << FileText(folder_ / "glide.err");
    EXPECT_THAT(recorded, ::testing::Not(HasSubstr("at 300.000000, 220.000000")))
        << "the keys moved the sprite";

    const game_test::ProgramResult replay =
        game_test::RunCommand("TESSARY_REPLAY=" + Quoted(journal) + " " + Quoted(glide_));
    ASSERT_EQ(replay.status, 0) << replay.out << replay.err;
    EXPECT_EQ(LineStarting(replay.out, "glide: "), recorded);
    EXPECT_THAT(replay.out, HasSubstr("replay: 600 frames, matched\n"));

    const game_test::ProgramResult changed =
        game_test::RunCommand("TESSARY_REPLAY=" + Quoted(journal) + " " + Quoted(changed_glide_));
    EXPECT_EQ(changed.status, 3) << changed.out << changed.err;
    EXPECT_THAT(changed.out, HasSubstr("replay: diverged at frame 1 (it drew slot 0 at (300, 221) "
                                       "where the journal has (300, 220))\n"));
}

TEST_F(Replay, TheRecordedDemoReplaysAndABadJournalEndsTheProgramBeforeAWindowOpens) {
    const game_test::ProgramResult record =
        Game("--demo --seed 2 --frames 30 --uncapped --record good.tsj --screenshot rec.png");
    ASSERT_EQ(record.status, 0) << record.err;
    // The recorded demo itself replays to the same last frame and summary.
    const game_test::ProgramResult replay = Game("--replay good.tsj --screenshot rep.png");
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(LineStarting(replay.out, "vexolids: "), LineStarting(record.out, "vexolids: "));
    EXPECT_EQ(game_test::CompareScreenshots(folder_ / "rec.png", folder_ / "rep.png"), "");
    EXPECT_THAT(replay.out, ::testing::Not(HasSubstr("ignores")));
    // Options given beside the journal are named in one line, and the recorded
    // run's rule: the same summary and last frame.
    const game_test::ProgramResult told = Game(
        "--seed 9 --replay good.tsj --frames 5 --uncapped --replay-speed 0 --screenshot told.png");
    ASSERT_EQ(told.status, 0) << told.err;
    EXPECT_EQ(LineStarting(told.out, "vexolids: the replay ignores"),
              "vexolids: the replay ignores --seed 9, --frames 5, --uncapped (the recorded "
              "run's options rule)");
    EXPECT_EQ(LineStarting(told.out, "vexolids: " + std::to_string(30)),
              LineStarting(record.out, "vexolids: "));
    EXPECT_EQ(game_test::CompareScreenshots(folder_ / "rec.png", folder_ / "told.png"), "");
    const std::string good = FileText(folder_ / "good.tsj");
    ASSERT_GT(good.size(), 40u);
    const auto changed = [&](std::size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const game_test::ProgramResult glide = game_test::RunCommand(
        "TESSARY_RECORD=" + Quoted(folder_ / "other.tsj") + " " + Quoted(glide_) + " --frames 2");
    ASSERT_EQ(glide.status, 0) << glide.err;
    const struct {
        const char* name;
        std::string bytes;  // none: the file is missing
        const char* message;
    } cases[] = {
        {"missing.tsj", "", "replay: cannot read {}: no such file"},
        {"empty.tsj", "", "replay: {} is empty"},
        {"text.tsj", "a bug report\n", "replay: {} is not a journal"},
        {"truncated.tsj", good.substr(0, 20), "replay: {} is truncated"},
        {"corrupt.tsj", changed(good.size() - 6, good[good.size() - 6] ^ 0x10),
         "replay: {} is corrupt at byte "},
        {"version.tsj", changed(8, 1),
         "replay: {} is of format version 1; this runtime reads version 2"},
        {"middle.tsj", changed(10, 0),
         "replay: {} was recorded from the middle of a session; a replay starts at start-up"},
        {"other.tsj", FileText(folder_ / "other.tsj"),
         "replay: {} was recorded by glide, not by vexolids"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder_ / c.name;
        if (std::string(c.name) != "missing.tsj") WriteFile(file, c.bytes);
        std::string message = c.message;
        message.replace(message.find("{}"), 2, file.string());
        const std::set<std::string> before = FilesBelow(folder_.path());
        // Without a display: a program that tried to open a window would fail otherwise.
        for (const std::string& how : {"DISPLAY= ./vexolids --replay " + Quoted(file),
                                       "DISPLAY= TESSARY_REPLAY=" + Quoted(file) + " ./vexolids"}) {
            const game_test::ProgramResult run =
                game_test::RunCommand("cd " + Quoted(folder_.path()) + " && " + how);
            EXPECT_EQ(run.status, 2) << how << "\n" << run.err;
            EXPECT_EQ(run.out, "") << how;
            EXPECT_THAT(run.err, ::testing::StartsWith(message)) << how;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << how << run.err;
        }
        EXPECT_EQ(FilesBelow(folder_.path()), before) << c.name << ": nothing is written";
    }
}

// The "(N drawn)" of a summary line, and the line without it.
int DrawnFrames(const std::string& line) {
    const std::size_t at = line.find(" drawn)");
    const std::size_t open = line.rfind('(', at);
    return at == std::string::npos || open == std::string::npos
               ? -1
               : std::stoi(line.substr(open + 1, at - open - 1));
}
std::string WithoutDrawn(const std::string& line) {
    const std::size_t open = line.find(" (");
    const std::size_t close = line.find(" drawn)");
    return open == std::string::npos || close == std::string::npos
               ? line
               : line.substr(0, open) + line.substr(close + 7);
}

// Frames whose drawing was skipped are counted in the journal's checksums as drawn
// ones: a session recorded with skipping replays matched without it, and the
// reverse. The first frame after loading is late by the loading's time, so a
// capped run skips it; the replay reads the recorded clock and is as late there.
TEST_F(Replay, ARunRecordedWithSkippedFramesReplaysMatchedDrawingEveryFrameAndTheReverse) {
    const std::string run = "--demo --seed 2 --frames 300 --screenshot ";
    const struct {
        const char* name;
        const char* record_env;
        const char* replay_env;
        bool recorded_skips;
    } cases[] = {
        {"skipping, replayed without", "", "TESSARY_FRAME_SKIPPING=0 ", true},
        {"every frame, replayed skipping", "TESSARY_FRAME_SKIPPING=0 ", "TESSARY_FRAME_SKIPPING=1 ",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const game_test::ProgramResult record =
            Game(run + "rec.png --record skip.tsj", c.record_env);
        ASSERT_EQ(record.status, 0) << record.err;
        const std::string recorded = LineStarting(record.out, "vexolids: 300 frames");
        ASSERT_FALSE(recorded.empty()) << record.out;
        const game_test::ProgramResult replay =
            Game("--replay skip.tsj --screenshot rep.png", c.replay_env);
        ASSERT_EQ(replay.status, 0) << replay.out << replay.err;
        EXPECT_THAT(LineStarting(replay.out, "replay: "), ::testing::EndsWith(" frames, matched"));
        const std::string replayed = LineStarting(replay.out, "vexolids: 300 frames");
        EXPECT_EQ(WithoutDrawn(replayed), WithoutDrawn(recorded));
        // The skipping side skipped, the other drew every frame.
        const int skipping_side = DrawnFrames(c.recorded_skips ? recorded : replayed);
        const int drawing_side = DrawnFrames(c.recorded_skips ? replayed : recorded);
        EXPECT_GT(skipping_side, 0) << recorded << "\n" << replayed;
        EXPECT_LT(skipping_side, 300) << recorded << "\n" << replayed;
        EXPECT_EQ(drawing_side, 300) << recorded << "\n" << replayed;
        EXPECT_EQ(game_test::CompareScreenshots(folder_ / "rec.png", folder_ / "rep.png"), "");
    }
}

TEST_F(Replay, ARecordingThatRunsOutOfFileSpaceStopsWithOneLineAndTheGamePlaysOnToStatus4) {
    // The file-size limit makes the journal's writes fail as a full disk does.
    const fs::path journal = folder_ / "full.tsj";
    const game_test::ProgramResult run = game_test::RunCommand(
        "cd " + Quoted(folder_.path()) + " && trap '' XFSZ && ulimit -f 64 && " +
        "./vexolids --demo --seed 3 --frames 2400 --uncapped --record " + Quoted(journal));
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_THAT(run.out, HasSubstr("vexolids: 2400 frames"));
    const std::string notice = "journal: recording to " + journal.string() + " ";
    EXPECT_THAT(run.err, HasSubstr(notice));
    EXPECT_THAT(run.err, HasSubstr("(is the disk full?)"));
    EXPECT_EQ(run.err.find("journal:"), run.err.rfind("journal:")) << run.err;
    // What reached the disk is a journal that ends early.
    const game_test::ProgramResult replay = Game("--replay " + Quoted(journal));
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_THAT(replay.out, ::testing::ContainsRegex("replay: [1-9][0-9]* frames, matched \\(the "
                                                     "journal ends early: the recorded run stopped "
                                                     "here\\)\n"));
}

}  // namespace
