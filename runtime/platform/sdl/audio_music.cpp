// SPDX-License-Identifier: Zlib
// SDL2_mixer music: one piece at a time, streamed from a disk file or from a
// memory block the piece keeps, reported in milliseconds the way a media
// player reports length, position and end.
#include "runtime/platform/audio_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

namespace tessary::platform {

struct MusicPiece {
    Mix_Music* music = nullptr;
    std::vector<unsigned char> bytes;  // memory pieces: the decoder streams from here
    double length_ms = 0;              // 0 = the decoder cannot tell
};

namespace {

// The piece last started; the mixer plays at most one.
MusicPiece* g_started = nullptr;

bool MixerOpen() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

MusicPiece* Wrap(Mix_Music* music, std::vector<unsigned char> bytes, std::string& failure) {
    if (music == nullptr) {
        failure = Mix_GetError();
        return nullptr;
    }
    auto* piece = new (std::nothrow) MusicPiece;
    if (piece == nullptr) {
        failure = "out of memory";
        Mix_FreeMusic(music);
        return nullptr;
    }
    piece->music = music;
    piece->bytes = std::move(bytes);
    const double seconds = Mix_MusicDuration(music);
    piece->length_ms = seconds > 0 ? seconds * 1000.0 : 0.0;
    return piece;
}

// Playing or paused, and not yet played out.
bool InPlay(const MusicPiece* piece) {
    return piece != nullptr && piece == g_started && Mix_PlayingMusic() != 0;
}

}  // namespace

MusicPiece* LoadMusicFile(const char* path, std::string& failure) {
    if (path == nullptr || !MixerOpen()) {
        failure = path == nullptr ? "no file name" : "no audio device";
        return nullptr;
    }
    return Wrap(Mix_LoadMUS(path), {}, failure);
}

MusicPiece* LoadMusicMemory(std::vector<unsigned char> bytes, std::string& failure) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX) || !MixerOpen()) {
        failure = !MixerOpen() ? "no audio device" : bytes.empty() ? "no data" : "too large";
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) {
        failure = SDL_GetError();
        return nullptr;
    }
    // The vector's heap block does not move when the vector is moved into
    // the piece, so the stream stays valid.
    Mix_Music* music = Mix_LoadMUS_RW(source, SDL_TRUE);
    return Wrap(music, std::move(bytes), failure);
}

void FreeMusic(MusicPiece* piece) {
    if (piece == nullptr) {
        return;
    }
    if (piece == g_started) {
        Mix_HaltMusic();
        g_started = nullptr;
    }
    Mix_FreeMusic(piece->music);
    delete piece;
}

double MusicDurationMs(MusicPiece* piece) { return piece != nullptr ? piece->length_ms : 0.0; }

double MusicEndMs(MusicPiece* piece) {
    if (piece == nullptr) {
        return 0.0;
    }
    if (piece->length_ms > 0) {
        return piece->length_ms;
    }
    // Unknown length: the end is out of reach while the piece is in play.
    return InPlay(piece) ? DBL_MAX : 0.0;
}

double MusicPositionMs(MusicPiece* piece) {
    const double end = MusicEndMs(piece);
    if (!InPlay(piece)) {
        return end;
    }
    const double seconds = Mix_GetMusicPosition(piece->music);
    const double position = seconds > 0 ? seconds * 1000.0 : 0.0;
    // Decoders estimate length and position separately; the mixer alone
    // decides when the piece is over, so the position stays short of the end.
    return std::min(position, end - 1.0);
}

bool PlayMusic(MusicPiece* piece) {
    if (piece == nullptr || Mix_PlayMusic(piece->music, 0) != 0) {
        return false;
    }
    g_started = piece;
    return true;
}

void PauseMusic() { Mix_PauseMusic(); }

void ResumeMusic() { Mix_ResumeMusic(); }

void HaltMusic() { Mix_HaltMusic(); }

void SetMusicVolume(int volume) { Mix_VolumeMusic(std::clamp(volume, 0, kMixerFullVolume)); }

int MusicVolume() { return Mix_VolumeMusic(-1); }

}  // namespace tessary::platform
