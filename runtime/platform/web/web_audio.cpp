// SPDX-License-Identifier: Zlib
// The audio seam over Web Audio (see audio_platform.h). Each voice is a buffer
// source through a splitter, one gain per side and a merger, so that volume and
// pan reach the output exactly as the mixer's volume and side gains would; the
// music piece is decoded by the browser (MP3 included) and played from an offset,
// which gives its position, pause and resume. Browsers start audio only after a
// click or key press: until then the context is suspended and the page says so.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/platform/audio_platform.h"

namespace tessary::platform {

// Hands the audio seam's C++ calls to small JavaScript functions that keep the decoded buffers and
// running sources in tables on Module.tessaryAudio; the C++ side holds only integer ids into them.
// WebAudioOpen must come first, since it makes the context and the tables the other calls use.
// Sounds go through LoadClip to PlayVoice; music goes through LoadMusicMemory to PlayMusic, with
// g_playing naming the one piece that pause, resume, halt and volume changes act on.
struct AudioDevice {
    int frequency = 0;
};
// Owned by the caller of LoadClip until FreeClip; id is an index into the clips table.
struct AudioClip {
    int id = 0;
};
// The id indexes the music table; the duration is stored at decoding, so later questions about it
// need no call into the browser.
struct MusicPiece {
    int id = 0;
    double duration_ms = 0.0;
};

namespace {

AudioDevice g_device;
// Kept here as well as in the gain node, so a volume set while nothing plays still applies to the
// next piece started.
int g_music_volume = kMixerFullVolume;
// Indexed by voice number; holds the last volume PlayVoice was given, which outlives the sound
// itself.
std::vector<int> g_voice_volume;
// Borrowed, not owned: FreeMusic clears it when the piece it points to goes away. It stays set
// during a pause, which is how ResumeMusic finds the piece.
MusicPiece* g_playing = nullptr;

// clang-format off

EM_JS(int, WebAudioOpen, (), {
    try {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        var ctx = Module.tessaryAudioContext || new Context();
        Module.tessaryAudioContext = ctx;
        // Context and tables are reused on a second open, so ids handed out earlier stay valid.
        // Slot 0 of clips and music is filled with null, so a real id is never 0 and 0 can mean
        // failure.
        Module.tessaryAudio =
            Module.tessaryAudio || {clips : [null], voices : [], music : [null], playing : null};
        if (ctx.state !== 'running' && Module.tessaryAwaitGesture) Module.tessaryAwaitGesture(ctx);
        return ctx.sampleRate | 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, WebAudioClose, (), {
    var a = Module.tessaryAudio;
    if (!a) return;
    a.voices.forEach(function(v) {
        if (v && v.source) try {
                // An exception from one stop is swallowed so that the remaining voices are still
                // stopped.
                v.source.stop();
            } catch (e) {
            }
    });
    a.voices = [];
    if (a.playing && a.playing.source) try {
            a.playing.source.stop();
        } catch (e) {
        }
    a.playing = null;
});

// Float samples, interleaved, in a new AudioBuffer; returns its id.
EM_JS(int, WebAudioClip, (const float* samples, int frames, int channels, int rate), {
    var a = Module.tessaryAudio;
    try {
        // Web Audio refuses a buffer of zero frames, so an empty clip becomes one silent frame.
        var buffer = Module.tessaryAudioContext.createBuffer(channels, Math.max(frames, 1), rate);
        for (var c = 0; c < channels; c++) {
            var data = buffer.getChannelData(c);
            // Shifting by 2 turns the byte address into an index of 4-byte floats. In stereo,
            // frame 3 of channel 1 is read from element 3 * 2 + 1 = 7.
            for (var i = 0; i < frames; i++) data[i] = HEAPF32[(samples >> 2) + i * channels + c];
        }
        a.clips.push(buffer);
        return a.clips.length - 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, WebAudioFreeClip, (int id), {
    var a = Module.tessaryAudio;
    var buffer = a.clips[id];
    a.voices.forEach(function(v) {
        // Voices refer to the buffer itself, not the clip's id, so each one still playing this
        // clip is found by comparing buffers. The clip's slot is then nulled rather than removed,
        // which keeps the other ids in place.
        if (v && v.buffer === buffer && v.source) {
            try {
                v.source.stop();
            } catch (e) {
            }
            v.source = null;
        }
    });
    a.clips[id] = null;
});

EM_JS(void, WebAudioStopVoice, (int voice), {
    var v = Module.tessaryAudio.voices[voice];
    if (v && v.source) {
        try {
            v.source.stop();
        } catch (e) {
        }
        // Cleared at once because onended arrives later; VoicePlaying must answer no straight
        // after a halt.
        v.source = null;
    }
});

// Builds a new chain of nodes for each play, since a buffer source can be started only once.
// Returns 0 if the clip's slot is empty.
EM_JS(int, WebAudioPlayVoice, (int voice, int clip, double left, double right), {
    var a = Module.tessaryAudio;
    var ctx = Module.tessaryAudioContext;
    var buffer = a.clips[clip];
    if (!buffer) return 0;
    var source = ctx.createBufferSource();
    source.buffer = buffer;
    var splitter = ctx.createChannelSplitter(2);
    var merger = ctx.createChannelMerger(2);
    var gains = [ ctx.createGain(), ctx.createGain() ];
    gains[0].gain.value = left;
    gains[1].gain.value = right;
    // A mono clip feeds both sides, as the mixer plays it on a stereo device.
    source.connect(splitter);
    splitter.connect(gains[0], 0);
    splitter.connect(gains[1], buffer.numberOfChannels > 1 ? 1 : 0);
    gains[0].connect(merger, 0, 0);
    gains[1].connect(merger, 0, 1);
    merger.connect(ctx.destination);
    var v = {source : source, buffer : buffer};
    source.onended = function() {
        // The handler holds this play's own record, so a late end of an earlier sound cannot mark
        // its successor on the same voice as finished.
        if (v.source === source) v.source = null;
    };
    a.voices[voice] = v;
    source.start();
    return 1;
});

EM_JS(int, WebAudioVoicePlaying, (int voice), {
    var v = Module.tessaryAudio && Module.tessaryAudio.voices[voice];
    return v && v.source ? 1 : 0;
});

// Decodes a music file's bytes; returns the piece's id (its duration written in
// ms), or 0.
EM_ASYNC_JS(int, WebAudioDecodeMusic, (const unsigned char* bytes, int size, double* duration), {
    var a = Module.tessaryAudio;
    try {
        // decodeAudioData detaches the buffer it is given, so it gets a copy and not the program's
        // own memory.
        var copy = HEAPU8.slice(bytes, bytes + size).buffer;
        // The C++ caller is suspended here until the browser has decoded the piece, so its byte
        // vector and duration variable stay alive meanwhile.
        var buffer = await Module.tessaryAudioContext.decodeAudioData(copy);
        a.music.push({buffer : buffer, source : null, started : 0, offset : 0, paused : false});
        HEAPF64[duration >> 3] = buffer.duration * 1000;
        return a.music.length - 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, WebAudioMusicStop, (int id), {
    var m = Module.tessaryAudio.music[id];
    if (m && m.source) {
        // Removed before stopping, so that a deliberate stop is not recorded as the piece having
        // played out.
        m.source.onended = null;
        try {
            m.source.stop();
        } catch (e) {
        }
        m.source = null;
    }
});

EM_JS(void, WebAudioMusicFree, (int id), { Module.tessaryAudio.music[id] = null; });

// Serves both a first start and a resume. The offset and the context time noted here are the base
// from which the position is later worked out.
EM_JS(void, WebAudioMusicStart, (int id, double offset_ms, double volume), {
    var ctx = Module.tessaryAudioContext;
    var m = Module.tessaryAudio.music[id];
    if (!m) return;
    if (!m.gain) {
        // The gain node is made once per piece and kept across pauses; only the source is replaced
        // at each start.
        m.gain = ctx.createGain();
        m.gain.connect(ctx.destination);
    }
    m.gain.gain.value = volume;
    var source = ctx.createBufferSource();
    source.buffer = m.buffer;
    source.connect(m.gain);
    m.source = source;
    m.offset = offset_ms;
    m.started = ctx.currentTime;
    m.paused = false;
    m.ended = false;
    source.onended = function() {
        // Only the current source may mark the piece as ended; one that has been replaced is
        // ignored.
        if (m.source === source) {
            m.source = null;
            m.ended = true;
        }
    };
    source.start(0, offset_ms / 1000);
});

// The piece's position in ms: where it plays or was paused; -1 once played out
// or never started.
EM_JS(double, WebAudioMusicPosition, (int id), {
    var m = Module.tessaryAudio.music[id];
    if (!m || m.ended || (!m.source && !m.paused)) return -1;
    if (m.paused) return m.offset;
    return m.offset + (Module.tessaryAudioContext.currentTime - m.started) * 1000;
});

// A source cannot be paused, so it is thrown away and the time played is added to the offset.
// Started from 2000 ms at context time 10.0 and paused at 13.5, the piece keeps offset 5500. With
// no source it returns early, so a second pause adds nothing.
EM_JS(void, WebAudioMusicPause, (int id), {
    var m = Module.tessaryAudio.music[id];
    if (!m || !m.source) return;
    var ctx = Module.tessaryAudioContext;
    m.offset += (ctx.currentTime - m.started) * 1000;
    m.source.onended = null;
    try {
        m.source.stop();
    } catch (e) {
    }
    m.source = null;
    m.paused = true;
});

EM_JS(int, WebAudioMusicPaused, (int id), {
    var m = Module.tessaryAudio.music[id];
    return m && m.paused ? 1 : 0;
});

EM_JS(void, WebAudioMusicGain, (int id, double volume), {
    var m = Module.tessaryAudio.music[id];
    if (m && m.gain) m.gain.gain.value = volume;
});

// clang-format on
}  // namespace

// Web Audio has no library of its own that writes diagnostics.
void SetAudioLibraryMessageSink(AudioLibraryMessageSink) {}

// The requested format is not used: the device reports the rate the context runs at, so callers
// should read it back with QueryAudio. The result points to a static object and must not be
// deleted.
AudioDevice* OpenAudio(int frequency, int channels, int bits_per_sample, std::string& failure) {
    const int rate = WebAudioOpen();
    if (rate == 0) {
        failure = "the browser offers no Web Audio";
        return nullptr;
    }
    g_device.frequency = rate;
    return &g_device;
}

// A page's audio context keeps time whether or not anything is heard.
AudioDevice* OpenSilentAudio(int frequency, int channels, int bits_per_sample,
                             std::string& failure) {
    return OpenAudio(frequency, channels, bits_per_sample, failure);
}

// The context and the tables survive, so a later open picks them up again.
void CloseAudio(AudioDevice* device) {
    if (device == nullptr) return;
    WebAudioClose();
    g_playing = nullptr;
}

AudioDeviceCaps QueryAudio(const AudioDevice* device) {
    // Web Audio mixes in floats at the context's rate, two channels out.
    return {device != nullptr ? device->frequency : 0, 2, 32};
}

// Only ever grows the table; voices already there keep their volumes and new ones start at full.
bool AllocateVoices(AudioDevice*, int count) {
    if (count > static_cast<int>(g_voice_volume.size()))
        g_voice_volume.resize(static_cast<std::size_t>(count), kMixerFullVolume);
    return true;
}

AudioClip* LoadClip(AudioDevice* device, const PcmFormat& format, const unsigned char* samples,
                    std::size_t size, std::string& failure) {
    if (device == nullptr) return nullptr;
    const int bytes = format.bits_per_sample / 8;
    // The block_align test also rules out zero, which the division below depends on. 16-bit stereo
    // must have 2 * 2 = 4.
    if ((format.bits_per_sample != 8 && format.bits_per_sample != 16) || format.channels < 1 ||
        format.channels > 2 || format.block_align != bytes * format.channels ||
        format.sample_rate < 3000 || format.sample_rate > 768000) {
        failure = "unsupported PCM format";
        return nullptr;
    }
    // A trailing partial frame is dropped: 10 bytes at 4 per frame give 2 frames.
    const std::size_t frames = size / static_cast<std::size_t>(format.block_align);
    std::vector<float> out(frames * static_cast<std::size_t>(format.channels));
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (bytes == 1) {
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1.0 and 128 becomes
            // 0.0.
            out[i] = (static_cast<int>(samples[i]) - 128) / 128.0f;
        } else {
            // Low byte first; the cast restores the sign, so bytes 0x00 0x80 give -32768 and then
            // -1.0.
            const auto value =
                static_cast<std::int16_t>(samples[2 * i] | (samples[2 * i + 1] << 8));
            out[i] = value / 32768.0f;
        }
    }
    const int id =
        WebAudioClip(out.data(), static_cast<int>(frames), format.channels, format.sample_rate);
    if (id == 0) {
        failure = "the browser refused the sound";
        return nullptr;
    }
    return new AudioClip{id};
}

void FreeClip(AudioClip* clip) {
    if (clip == nullptr) return;
    WebAudioFreeClip(clip->id);
    delete clip;
}

bool PlayVoice(int voice, AudioClip* clip, int volume, int left_gain, int right_gain) {
    if (voice < 0 || clip == nullptr) return false;
    AllocateVoices(&g_device, voice + 1);
    // The old source must be stopped first: its record is about to be replaced, and nothing could
    // reach it afterwards.
    WebAudioStopVoice(voice);
    g_voice_volume[static_cast<std::size_t>(voice)] = volume;
    const double level = static_cast<double>(volume) / kMixerFullVolume;
    // Volume and side gain multiply: half volume with a half left gain gives 0.25 on the left.
    return WebAudioPlayVoice(voice, clip->id, level * left_gain / kMixerFullGain,
                             level * right_gain / kMixerFullGain) != 0;
}

void HaltVoice(int voice) {
    if (voice >= 0) WebAudioStopVoice(voice);
}

bool VoicePlaying(int voice) { return voice >= 0 && WebAudioVoicePlaying(voice) != 0; }

int VoiceVolume(int voice) {
    if (voice < 0 || voice >= static_cast<int>(g_voice_volume.size())) return kMixerFullVolume;
    return g_voice_volume[static_cast<std::size_t>(voice)];
}

MusicPiece* LoadMusicFile(const char* path, std::string& failure) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        failure = std::string("cannot open ") + path;
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return LoadMusicMemory(std::move(bytes), failure);
}

MusicPiece* LoadMusicMemory(std::vector<unsigned char> bytes, std::string& failure) {
    // Opening here lets music be loaded before OpenAudio has been called. The size limit keeps the
    // cast to int below in range.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF || WebAudioOpen() == 0) {
        failure = "no music data or no Web Audio";
        return nullptr;
    }
    double duration = 0.0;
    const int id = WebAudioDecodeMusic(bytes.data(), static_cast<int>(bytes.size()), &duration);
    if (id == 0) {
        failure = "the browser cannot decode the music";
        return nullptr;
    }
    return new MusicPiece{id, duration};
}

void FreeMusic(MusicPiece* piece) {
    if (piece == nullptr) return;
    // Stopping looks the piece up in its slot, so it has to come before the slot is emptied.
    WebAudioMusicStop(piece->id);
    WebAudioMusicFree(piece->id);
    if (g_playing == piece) g_playing = nullptr;
    delete piece;
}

double MusicDurationMs(MusicPiece* piece) { return piece != nullptr ? piece->duration_ms : 0.0; }

double MusicPositionMs(MusicPiece* piece) {
    if (piece == nullptr) return 0.0;
    const double at = WebAudioMusicPosition(piece->id);
    // A suspended context holds the position; past the end counts as played out.
    if (at < 0.0 || at >= piece->duration_ms) return piece->duration_ms;
    return at;
}

double MusicEndMs(MusicPiece* piece) { return MusicDurationMs(piece); }

bool PlayMusic(MusicPiece* piece) {
    if (piece == nullptr) return false;
    // One piece plays at a time; playing the current piece again stops it and restarts it from the
    // beginning.
    if (g_playing != nullptr) WebAudioMusicStop(g_playing->id);
    g_playing = piece;
    WebAudioMusicStart(piece->id, 0.0, static_cast<double>(g_music_volume) / kMixerFullVolume);
    return true;
}

void PauseMusic() {
    if (g_playing != nullptr) WebAudioMusicPause(g_playing->id);
}

void ResumeMusic() {
    // Without the paused test, resuming a piece that is already playing would start a second
    // source over the first.
    if (g_playing == nullptr || WebAudioMusicPaused(g_playing->id) == 0) return;
    WebAudioMusicStart(g_playing->id, WebAudioMusicPosition(g_playing->id),
                       static_cast<double>(g_music_volume) / kMixerFullVolume);
}

void HaltMusic() {
    if (g_playing != nullptr) WebAudioMusicStop(g_playing->id);
    g_playing = nullptr;
}

void SetMusicVolume(int volume) {
    // Clamped to 0 through kMixerFullVolume. A paused piece takes the change too, as its gain node
    // is kept.
    g_music_volume = volume < 0 ? 0 : volume > kMixerFullVolume ? kMixerFullVolume : volume;
    if (g_playing != nullptr)
        WebAudioMusicGain(g_playing->id, static_cast<double>(g_music_volume) / kMixerFullVolume);
}

int MusicVolume() { return g_music_volume; }

}  // namespace tessary::platform
