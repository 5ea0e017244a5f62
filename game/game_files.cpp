// SPDX-License-Identifier: Zlib
// Where the game's files are: the folder its assets are read from, and the
// high-score file with its reading and saving.
#include "game/game.h"
#include "game/options.h"

using namespace tessary;

namespace vexolids {

namespace {

constexpr unsigned kScoreChannel = 1;
constexpr int kScoreBytes = 2;
constexpr int kStoredScoreMax = 32767;
constexpr int kStoredScoreMin = -32768;
// The high score's file in a writable Media folder beside the program.
constexpr char kBesideScoreFile[] = "hiscore.bin";

// True when the assets come from a Media folder beside the program (build tree,
// portable copy), the one place the game may keep its high score beside them.
bool g_media_beside_program = true;
// True when the best score lives only as long as the program (the demo).
bool g_score_in_memory = false;

// Reads the best score from `file` into GameState.hiscore. False when the file
// is there but cannot be read; a missing file is a first run.
bool ReadScoreFrom(const RtString& file) {
    RtString reason;
    switch (CheckFileRead(file, reason)) {
        case FileAccess::kMissing:
            WriteLogF("no high-score file %s yet; the best score starts at 0\n", file.c_str());
            return true;
        case FileAccess::kRefused:
            WriteLogF("cannot read the high-score file %s: %s\n", file.c_str(), reason.c_str());
            return false;
        case FileAccess::kReadable:
            break;
    }
    if (OpenChannel(kScoreChannel, file, ModeRead) == 0) {
        WriteLogF("cannot open the high-score file %s\n", file.c_str());
        return false;
    }
    SeekChannel(kScoreChannel, 0, -1);
    const std::int64_t size = ChannelPosition(kScoreChannel);
    SeekChannel(kScoreChannel, 0, 0);
    if (size >= kScoreBytes) {
        int value = 0;
        ReadInt16(kScoreChannel, value);
        GameState.hiscore = value;
    } else {
        WriteLogF("high-score file %s too short; the best score starts at 0\n", file.c_str());
    }
    CloseChannel(kScoreChannel);
    return true;
}

// The value a readable high-score file holds now, without logging: false when
// there is none (missing, unreadable or too short).
bool ReadStoredScore(const RtString& file, int& value) {
    RtString reason;
    if (CheckFileRead(file, reason) != FileAccess::kReadable) return false;
    if (OpenChannel(kScoreChannel, file, ModeRead) == 0) return false;
    SeekChannel(kScoreChannel, 0, -1);
    const bool whole = ChannelPosition(kScoreChannel) >= kScoreBytes;
    SeekChannel(kScoreChannel, 0, 0);
    if (whole) ReadInt16(kScoreChannel, value);
    CloseChannel(kScoreChannel);
    return whole;
}

// Creates the missing folders above the user's high-score file.
bool MakeUserScoreFolder(const RtString& file) {
    const int end = FindLast(file, RtString("/"));
    for (int i = 1; i <= end; ++i) {
        if (file[static_cast<std::uint32_t>(i)] != '/') continue;
        const RtString folder = Substring(file, 0, i);
        if (!IsDirectory(folder) && !MakeDirectory(folder) && !IsDirectory(folder)) return false;
    }
    return true;
}

}  // namespace

void EnterMediaFolder() {
    // A Media folder beside the program (build tree, portable copy) comes first,
    // then the installed assets. A packed game without either stays in the
    // program's folder and reads its assets from the archive appended to it.
    RtString assets = AssetFolder();
    g_media_beside_program = assets == ProgramFolder() + "/" + Settings().asset_folder;
    if (!assets.Empty()) SetCurrentDir(assets);
}

RtString UserHighScoreFile() {
    const RtString folder = UserDataFolder();
    return folder.Empty() ? RtString() : folder + "/hiscore.bin";
}

void ChooseHighScoreFile() {
    g_score_in_memory = false;
    // A file named on the command line, in any mode.
    if (!CurrentOptions().score_file.empty()) {
        GameState.hiscore_file = CurrentOptions().score_file.c_str();
        return;
    }
    // The demo's machine scores are no player's best.
    if (CurrentOptions().demo) {
        GameState.hiscore_file = RtString();
        g_score_in_memory = true;
        return;
    }
    // Beside the assets when the game may write there; an installed or packed
    // game keeps it in the user's own data folder instead.
    const bool beside = g_media_beside_program && IsWritableDirectory(RtString("."));
    GameState.hiscore_file = beside ? RtString(kBesideScoreFile) : UserHighScoreFile();
}

void ReadHighScore() {
    GameState.hiscore = 0;
    if (g_score_in_memory) {
        WriteLog("the demo keeps its best score in memory only\n");
        return;
    }
    if (GameState.hiscore_file.Empty()) {
        WriteLog(
            "no folder for the high-score file (HOME is not set); the best score is not kept\n");
        return;
    }
    if (ReadScoreFrom(GameState.hiscore_file)) return;
    // A file the user named is the only one used.
    if (!CurrentOptions().score_file.empty()) {
        GameState.hiscore_file = RtString();
        WriteLog("the best score is not kept in this run\n");
        return;
    }
    // A file that is there but cannot be read is never replaced: the score goes
    // to the user's own file, which is read when it exists.
    const RtString user = UserHighScoreFile();
    GameState.hiscore = 0;
    GameState.hiscore_file = user == GameState.hiscore_file ? RtString() : user;
    if (!GameState.hiscore_file.Empty() && !ReadScoreFrom(GameState.hiscore_file)) {
        GameState.hiscore_file = RtString();
    }
    if (GameState.hiscore_file.Empty()) WriteLog("the best score is not kept in this run\n");
}

void SaveHighScore() {
    // A replayed game is not played: the best score on disk stays the player's own.
    if (IsReplaying() != 0) return;
    if (!(GameState.score > GameState.saved_hiscore)) return;
    if (g_score_in_memory) return;
    // The file holds a signed 16-bit value: larger scores are kept at its top
    // instead of wrapping into a negative number.
    int stored = static_cast<int>(GameState.score);
    if (stored > kStoredScoreMax) stored = kStoredScoreMax;
    if (stored < kStoredScoreMin) stored = kStoredScoreMin;
    const RtString& file = GameState.hiscore_file;
    const bool folder_ready =
        !file.Empty() && (file != UserHighScoreFile() || MakeUserScoreFolder(file));
    if (!folder_ready) {
        WriteLog("cannot write the high-score file; the best score is not saved\n");
        return;
    }
    // Another copy of the game may have saved a better score since this one read
    // the file: under the lock the file is read again, and the higher value stays.
    const int lock = LockFileUpdate(file);
    if (lock == 0)
        WriteLogF("cannot lock the high-score file %s; saving without the lock\n", file.c_str());
    int on_file = 0;
    if (ReadStoredScore(file, on_file) && on_file >= stored) {
        UnlockFileUpdate(lock);
        GameState.saved_hiscore = on_file;
        if (GameState.hiscore < on_file) GameState.hiscore = on_file;
        return;
    }
    // A failed open or commit must not end the game; the best score stays
    // unsaved and the next game over tries again.
    bool saved = OpenChannel(kScoreChannel, file, ModeCreate) != 0;
    if (saved) {
        WriteInt16(kScoreChannel, stored);
        saved = CloseChannel(kScoreChannel) != 0;
    }
    UnlockFileUpdate(lock);
    if (!saved) {
        WriteLog("cannot write the high-score file; the best score is not saved\n");
        return;
    }
    GameState.saved_hiscore = stored;
}

namespace {

// Ending the program in the middle of a game (Esc, Alt+F4, the window's close
// button, SIGTERM or SIGINT) keeps a new best score just as game over would: the
// score line already showed it as the best.
void SaveBestScoreAtExit() {
    if (!(GameState.score > GameState.saved_hiscore) || g_score_in_memory ||
        GameState.hiscore_file.Empty()) {
        return;
    }
    WriteLogF("the program ends during a game with a new best score of %.0f; saving it\n",
              GameState.score);
    SaveHighScore();
}

TESSARY_NAMED_ROUTINE(SaveBestScoreAtExit, "TSY_ON_QUIT");

}  // namespace

}  // namespace vexolids
