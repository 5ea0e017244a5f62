// SPDX-License-Identifier: Zlib
// Music state and commands: start, stop, level, pause and the looping
// restart, over the platform's music piece.
#include "runtime/audio/music.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/audio/device_answers.h"
#include "runtime/audio/sound_levels.h"
#include "runtime/core/errors_internal.h"
#include "runtime/core/log.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths_internal.h"

namespace tessary {

MusicState g_music;

namespace {

MusicFrameLinks g_links;

double NowMs() { return g_links.elapsed_ms != nullptr ? g_links.elapsed_ms() : 0.0; }

// A piece shorter than this still waits this long before it loops; an
// undecodable file is retried no more often.
constexpr double kMinLoopLengthMs = 500.0;

double LoopLengthMs(platform::MusicPiece* piece) {
    return piece != nullptr ? std::max(platform::MusicDurationMs(piece), kMinLoopLengthMs)
                            : kMinLoopLengthMs;
}

void CloseCurrentPiece() {
    if (g_music.window != nullptr) {
        platform::HaltMusic();
        platform::FreeMusic(g_music.window);
        g_music.window = nullptr;
    }
    g_music.open = 0;
}

bool IsReportedFault(const RtString& path) {
    return !g_music.fault_path.Empty() && g_music.fault_path == path;
}

platform::MusicPiece* OpenPiece(const RtString& resolved, std::string& failure) {
    if (!IsMemoryFileName(resolved.c_str())) {
        return platform::LoadMusicFile(PlatformPath(resolved.c_str()).c_str(), failure);
    }
    // The archive's block goes at the next lookup; the piece streams from
    // its own copy.
    std::vector<unsigned char> bytes;
    if (!ReadResolvedFile(resolved, bytes)) {
        failure = "cannot read the packed file";
        return nullptr;
    }
    return platform::LoadMusicMemory(std::move(bytes), failure);
}

// Decodes the current file, unless it failed to decode less than 500 ms ago:
// a game that restarts inactive music every frame must not decode it every frame.
platform::MusicPiece* OpenCurrentFile(const RtString& resolved) {
    const RtString& path = g_music.music_path;
    if (IsReportedFault(path) && NowMs() < g_music.retry_time) {
        return nullptr;
    }
    std::string failure;
    platform::MusicPiece* piece = OpenPiece(resolved, failure);
    if (piece != nullptr) {
        if (IsReportedFault(path)) {
            g_music.fault_path.Reset();
        }
        return piece;
    }
    g_music.retry_time = NowMs() + kMinLoopLengthMs;
    if (!IsReportedFault(path)) {
        WriteLogF("music: cannot decode %s; playing silence (%s)\n", path.c_str(),
                  failure.empty() ? "no reason given" : failure.c_str());
        g_music.fault_path = path;
    }
    return nullptr;
}

void SendLevel(double volume) {
    platform::SetMusicVolume(MixerVolumeFromPlayerVolume(MusicLevelToPlayerVolume(volume)));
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
        if (IsReportedFault(path)) {
            RecordError(kErrNoFile);
            return;
        }
        RaiseError(kErrNoFile);
        WriteLogF("music: cannot find %s\n", path.c_str());
        g_music.fault_path = path;
        return;
    }
    // Opening a piece creates no window here, so the pointer and the
    // keyboard focus stay as they are.
    g_music.open = 1;
    g_music.window = OpenCurrentFile(resolved);
    g_music.restart_time = loop != 0 ? NowMs() + LoopLengthMs(g_music.window) : 0;
    if (g_music.window != nullptr) {
        platform::PlayMusic(g_music.window);
    }
    if (g_music.volume_cache != 1.0) {
        g_music.volume_cache = 1.0;
        SendLevel(1.0);
    }
}

void StopMusic() {
    g_music.volume_cache = -1.0;
    g_music.restart_time = 0;
    CloseCurrentPiece();
}

void ShutdownMusic() { StopMusic(); }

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
    if (g_music.open == 0) {
        return false;
    }
    if (g_music.restart_time > 0) {
        return true;
    }
    // A silent piece is at its end from the start.
    return g_music.window != nullptr && DeviceAnswer(platform::MusicPositionMs(g_music.window) <
                                                     platform::MusicEndMs(g_music.window));
}

void SetMusicPaused(int pause) {
    if (g_music.open == 0) {
        return;
    }
    if (pause != 0) {
        if (g_music.restart_time > 0) {
            g_music.pause_time = NowMs();
            g_music.restart_time = -g_music.restart_time;
        }
        platform::PauseMusic();
        return;
    }
    if (g_music.restart_time < 0) {
        g_music.restart_time = -g_music.restart_time + (NowMs() - g_music.pause_time);
    }
    platform::ResumeMusic();
}

void RestartLoopedMusic() {
    if (g_music.restart_time <= 0) {
        return;
    }
    const double now = NowMs();
    if (now < g_music.restart_time) {
        return;
    }
    if (g_music.window == nullptr) {
        // The replay of a silent piece tries its file again (it may have been
        // mended); a file gone since is simply not found.
        RtString resolved = g_music.music_path;
        if (ResolveFile(resolved) && FileExists(resolved)) {
            g_music.window = OpenCurrentFile(resolved);
        }
    }
    g_music.restart_time = now + LoopLengthMs(g_music.window);
    if (g_music.window != nullptr) {
        platform::PlayMusic(g_music.window);
    }
}

void SetMusicFrameLinks(const MusicFrameLinks& links) { g_links = links; }

}  // namespace tessary
