// SPDX-License-Identifier: Zlib
// The pause on a machine without sound: the real game on the title screen (which
// restarts its music whenever none plays, and without a device none ever does), on
// an X screen of its own with a window manager, SDL's audio driver one that cannot
// open. Focus goes to another window and back; the game's own journal of the run
// says how many frames it ran and how often it pumped the window's messages while
// it was away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "runtime/journal/journal_format.h"
#include "runtime/platform/platform.h"
#include "tests/game/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

namespace fs = std::filesystem;
using tessary::testing::Child;
using tessary::testing::ReadText;
using tessary::testing::TempFolder;
using tessary::testing::WaitFor;
using tessary::testing::XServer;

// What the journal saw between the focus loss and the focus's return.
struct AwayCounts {
    bool lost = false;
    bool regained = false;
    int frames = 0;
    int pumped = 0;  // message-queue reads, the empty ones included
};

AwayCounts CountWhileAway(const fs::path& journal) {
    const std::string bytes = ReadText(journal);
    tessary::MemoryJournalSource source(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                        bytes.size());
    tessary::JournalReader reader(source);
    tessary::JournalHeader header;
    AwayCounts away;
    if (!reader.ReadHeader(header)) return away;
    tessary::JournalRecord record;
    using tessary::JournalTag;
    using tessary::platform::EventType;
    while (reader.Next(record) && !away.regained) {
        const bool event = record.tag == JournalTag::kPollEvent;
        const auto type = static_cast<EventType>(record.numbers[0]);
        if (!away.lost) {
            away.lost = event && type == EventType::kFocusLost;
            continue;
        }
        if (event && type == EventType::kFocusGained) away.regained = true;
        if (record.tag == JournalTag::kFrame || record.tag == JournalTag::kFrameDraws)
            ++away.frames;
        if (event || record.tag == JournalTag::kPollNone) ++away.pumped;
    }
    return away;
}

TEST(GamePause, WithoutASoundDeviceFocusLossStopsTheFramesUntilFocusReturns) {
    const TempFolder folder("pause");
    XServer server(1366, 768, folder.path());
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
    ASSERT_TRUE(server.StartWindowManager())
        << "no window manager: " << ReadText(folder.path() / "wm-err.txt");
    game_test::CopyGame(folder.path() / "game");
    const fs::path log = folder.path() / "ErrorLog.txt";
    const fs::path journal = folder.path() / "run.tsj";

    Child game(
        {(folder.path() / "game" / "vexolids").string(), "--record", journal.string(),
         "--score-file", (folder.path() / "best.bin").string()},
        server.Environment({"TMPDIR=" + folder.path().string(), "SDL_AUDIODRIVER=no-such-driver",
                            "TESSARY_NO_DRIVER_WARNING=1"}),
        folder.path() / "out.txt", folder.path() / "err.txt");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(
        WaitFor([&] { return ReadText(log).find("Init Finalized") != std::string::npos; }, 30))
        << ReadText(folder.path() / "err.txt");
    ASSERT_EQ(
        server.Run("timeout 20 xdotool search --sync --name '^Vexolids 1.0' windowactivate --sync"),
        0);
    Child other({"xmessage", "-title", "pause-other", "-geometry", "+900+500", "another window"},
                server.Environment(), folder.path() / "xm-out.txt", folder.path() / "xm-err.txt");
    ASSERT_EQ(
        server.Run("timeout 20 xdotool search --sync --name '^pause-other$' windowactivate --sync"),
        0);
    EXPECT_TRUE(WaitFor(
        [&] {
            return ReadText(log).find("pause loop in showscreen/hibernate") != std::string::npos;
        },
        20))
        << "the focus loss did not pause the game";
    // A while away: without the pause the game would run its frames meanwhile.
    WaitFor([] { return false; }, 2.0);
    ASSERT_EQ(
        server.Run("timeout 20 xdotool search --sync --name '^Vexolids 1.0' windowactivate --sync"),
        0);
    EXPECT_TRUE(
        WaitFor([&] { return ReadText(log).find("pause loop ended") != std::string::npos; }, 20))
        << "the focus's return did not resume the game";
    other.Stop();
    // Esc is held until the game has ended on it.
    server.Run(
        "timeout 20 xdotool search --sync --name '^Vexolids 1.0' windowactivate --sync; "
        "xdotool keydown Escape");
    const bool ended = game.WaitEnd(20);
    server.Run("xdotool keyup Escape");
    ASSERT_TRUE(ended) << "the game did not end";
    ASSERT_TRUE(WIFEXITED(game.status()));
    EXPECT_EQ(WEXITSTATUS(game.status()), 0) << ReadText(folder.path() / "err.txt");

    const AwayCounts away = CountWhileAway(journal);
    ASSERT_TRUE(away.lost && away.regained);
    // At most the frame that was under way when the focus went; the pause loop
    // blocks on the message queue and reads it about once a second (a game running
    // on would read it twice a frame, 180 frames a second).
    EXPECT_LE(away.frames, 1);
    EXPECT_LT(away.pumped, 150) << away.frames << " frames";
    // The music file that cannot play is not tried again every frame: said once.
    const std::string said = ReadText(log);
    EXPECT_THAT(said, ::testing::HasSubstr("music: "));
    EXPECT_EQ(said.find("music: "), said.rfind("music: ")) << said;
}

}  // namespace
