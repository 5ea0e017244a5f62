// Music state and commands: start, stop, level, pause and the looping
// restart, over the platform's music piece.
#include "runtime/audio/music.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/audio/sound_levels.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths.h"
#include "runtime/frame/errors.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"

namespace tessary {

MusicState g_music;

namespace {

// A piece shorter than this still waits this long before it loops.
constexpr double kMinLoopLengthMs = 500.0;

double LoopLengthMs(MusicPiece* piece) {
    return std::max(MusicLengthMs(piece), kMinLoopLengthMs);
}

void CloseCurrentPiece() {
    if (g_music.window != nullptr) {
        HaltMusicPlayback();
        CloseMusic(g_music.window);
        g_music.window = nullptr;
    }
}

MusicPiece* OpenPiece(const RtString& resolved) {
    if (!IsMemoryFileName(resolved.c_str())) {
        return OpenMusicFile(PlatformPath(resolved.c_str()).c_str());
    }
    // The archive's block goes at the next lookup; the piece streams from
    // its own copy.
    std::vector<unsigned char> bytes;
    if (!ReadResolvedFile(resolved, bytes)) {
        return nullptr;
    }
    return OpenMusicMemory(std::move(bytes));
}

void SendLevel(double volume) {
    SetMusicVolume(MixerVolumeFromPlayerVolume(MusicLevelToPlayerVolume(volume)));
}

}  // namespace

void StartMusic(const RtString& path, int loop) {
    ClearError();
    g_music.volume_cache = -1.0;
    g_music.restart_time = 0;
    CloseCurrentPiece();
    g_music.music_path = path;
    RtString resolved = path;
    if (!ResolveFile(resolved) || !FileExists(resolved)) {
        RaiseError(kErrNoFile);
        return;
    }
    // Opening a piece creates no window here, so the pointer and the
    // keyboard focus stay as they are.
    g_music.window = OpenPiece(resolved);
    if (g_music.window != nullptr) {
        g_music.restart_time = loop != 0 ? ElapsedMs() + LoopLengthMs(g_music.window) : 0;
        PlayMusicFromStart(g_music.window);
    }
    if (g_music.volume_cache != 1.0) {
        g_music.volume_cache = 1.0;
        SendLevel(1.0);
    }
    SetPaused(0);
}

void StopMusic() {
    g_music.volume_cache = -1.0;
    g_music.restart_time = 0;
    CloseCurrentPiece();
}

void ShutdownMusic() {
    StopMusic();
}

void SetMusicLevel(double volume) {
    if (volume == g_music.volume_cache) {
        return;
    }
    g_music.volume_cache = volume;
    if (g_music.window != nullptr) {
        SendLevel(volume);
    }
}

bool IsMusicActive() {
    if (g_music.window == nullptr) {
        return false;
    }
    if (g_music.restart_time > 0) {
        return true;
    }
    return MusicPositionMs(g_music.window) < MusicEndMs(g_music.window);
}

void SetMusicPaused(int pause) {
    if (g_music.window == nullptr) {
        return;
    }
    if (pause != 0) {
        if (g_music.restart_time > 0) {
            g_music.pause_time = ElapsedMs();
            g_music.restart_time = -g_music.restart_time;
        }
        PauseMusicPlayback();
        return;
    }
    if (g_music.restart_time < 0) {
        g_music.restart_time = -g_music.restart_time + (ElapsedMs() - g_music.pause_time);
    }
    ResumeMusicPlayback();
}

void RestartLoopedMusic() {
    if (g_music.restart_time <= 0) {
        return;
    }
    const double now = ElapsedMs();
    if (now < g_music.restart_time) {
        return;
    }
    g_music.restart_time = now + LoopLengthMs(g_music.window);
    PlayMusicFromStart(g_music.window);
}

}  // namespace tessary
