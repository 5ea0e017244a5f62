// SPDX-License-Identifier: Zlib
// The session's journal: starting and stopping a recording, checking and running a
// replay, and the frame ends both count (see journal.h and journal_session.h).
#include "runtime/journal/journal_session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/audio/device_answers.h"
#include "runtime/core/log_internal.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/graphics/draw_checksum.h"
#include "runtime/journal/journal.h"
#include "runtime/journal/journal_platform.h"
#include "runtime/journal/journal_writer.h"
#include "runtime/platform/fs.h"
#include "runtime/platform/process.h"

#ifndef TESSARY_RUNTIME_VERSION
// Used when the build passes no version. Two such builds compare equal in Diverge, so a divergence
// between them carries no note about differing runtimes.
#define TESSARY_RUNTIME_VERSION "unknown"
#endif

namespace tessary {

namespace {

// Status of a replay that found the program doing something else, and of a journal
// that cannot be replayed (a usage error).
constexpr int kDivergedStatus = 3;
constexpr int kBadJournalStatus = 2;
constexpr int kChecksumEvery = 1;
// A real-time replay waits for a frame's time in slices no longer than this, looking
// at the real events between them, so that a long gap in the recorded clock can be
// ended like any frame.
constexpr double kLongestWaitMs = 10.0;

// Owns the file handle it is given and closes it when destroyed. Copying is deleted because two
// copies would close the same handle twice.
class FileJournalSource final : public JournalSource {
public:
    explicit FileJournalSource(platform::FileHandle file) : file_(file) {}
    ~FileJournalSource() override { platform::Close(file_); }
    FileJournalSource(const FileJournalSource&) = delete;
    FileJournalSource& operator=(const FileJournalSource&) = delete;
    std::int64_t Read(void* buffer, std::size_t n) override {
        return platform::Read(file_, buffer, n);
    }

private:
    platform::FileHandle file_;
};

// Everything one session needs, kept in one place and reused by the next. Recording uses the
// writer and `previous`, while replaying uses source, reader, record and the pacing fields.
// BeginRecording and BeginReplay reset what their mode depends on, so a field added here has to be
// reset there too if an old value could leak into the next session.
struct JournalSessionState {
    // Recording goes from kOff to kRecording and back. A replay goes from kOff to kReplaying to
    // kReplayOver, and only CloseJournal takes it back to kOff, which both Begin functions
    // require.
    JournalMode mode = JournalMode::kOff;
    std::string path;
    // The frame in progress is therefore `frames + 1`, which is the number the divergence and stop
    // messages use.
    std::int64_t frames = 0;  // frames ended since the journal began
    int checksum_every = kChecksumEvery;
    JournalWriter writer;
    // Wrappers stay alive once made: one may be running the call that ends its journal.
    std::vector<std::unique_ptr<JournalPlatform>> platforms;
    std::vector<std::unique_ptr<JournalInput>> inputs;
    // The wrappers now in use, owned by the vectors above; both are null when none are installed,
    // which RemoveWrappers takes as its sign that nothing is left to do.
    JournalPlatform* platform = nullptr;
    JournalInput* input = nullptr;
    // Replaying.
    std::unique_ptr<FileJournalSource> source;
    std::unique_ptr<JournalReader> reader;
    // Reused for each record read. NextRecord hands out a pointer to it, so what a caller holds is
    // overwritten by the next read.
    JournalRecord record;
    std::string recorded_runtime;  // the runtime version the journal was recorded with
    double speed = 0.0;
    // Set by ReplayNoteUserStop and acted on at the end of a frame or during the wait in
    // PaceReplay, not at the moment it is noted.
    bool user_stop = false;
    // Negative until the first paced frame sets both start times; the pair ties the real clock to
    // the recorded one.
    double real_start_ms = -1.0;
    double replayed_start_ms = 0.0;
    // The frame before, as drawn (recording) or as recorded (replaying), and the frame
    // the journal has now.
    DrawFrame previous;
    // Decoding target for the next frame. JournalFrameEnd swaps it with `previous`, so the two
    // buffers trade places and neither has to be copied.
    DrawFrame recorded;
    std::vector<std::uint8_t> draw_bytes;
};

JournalSessionState g_journal;

// The part of the program's path after the last slash, so "/opt/games/pong" gives "pong".
// CheckJournal compares this name with the one in the header, so a journal is refused once the
// program file has been renamed.
std::string GameName() {
    const std::string path = platform::ProgramPath();
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Makes the path independent of later changes of the current folder: with "/home/a" current,
// "run.j" becomes "/home/a/run.j". An empty path, or one whose folder cannot be found, comes back
// unchanged.
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::string folder = platform::GetCwd();
    if (folder.empty()) return path;
    if (folder.back() != '/') folder += '/';
    return folder + path;
}

// Wraps whatever platform and input are current and makes the wrappers current instead. It has to
// run with no journal wrapper installed, or one wrapper would wrap another; the Begin functions
// ensure that by starting only from kOff, since each path back to kOff removes the wrappers.
void InstallWrappers() {
    g_journal.platforms.push_back(std::make_unique<JournalPlatform>(platform::Current()));
    g_journal.inputs.push_back(std::make_unique<JournalInput>(platform::CurrentInput()));
    g_journal.platform = g_journal.platforms.back().get();
    g_journal.input = g_journal.inputs.back().get();
    platform::SetPlatform(g_journal.platform);
    platform::SetInputPlatform(g_journal.input);
}

void RemoveWrappers() {
    if (g_journal.platform == nullptr) return;
    // Put the real platform back only if the wrapper is still the current one, so that a platform
    // installed over it since is not thrown out. The input below follows the same rule.
    if (&platform::Current() == g_journal.platform) {
        platform::SetPlatform(&g_journal.platform->Real());
    }
    if (&platform::CurrentInput() == g_journal.input) {
        platform::SetInputPlatform(&g_journal.input->Real());
    }
    g_journal.platform = nullptr;
    g_journal.input = nullptr;
}

}  // namespace

platform::Platform* ReplayShownPlatform() {
    // A finished replay still counts, because the wrappers stay installed until CloseJournal.
    const bool replaying =
        g_journal.mode == JournalMode::kReplaying || g_journal.mode == JournalMode::kReplayOver;
    return replaying && g_journal.platform != nullptr ? &g_journal.platform->Real() : nullptr;
}

bool ReplayShownFullscreen() {
    return ReplayShownPlatform() != nullptr && g_journal.platform->ShownFullscreen();
}

namespace {

// Every frame's draw calls are journaled, from a fresh list each frame.
void ArmChecksum() { SetDrawChecksumOn(true); }

void Say(const std::string& line) {
    platform::PrintStdout((line + "\n").c_str());
    WriteLog((line + "\n").c_str());
}

// The single way a running replay ends. The mode changes first, so that whatever the program still
// asks while it ends finds NextRecord returning null and takes no more records. A negative status
// leaves the program's end status as it was, which is how a matched or user-stopped replay ends.
void EndReplay(const std::string& line, int status) {
    g_journal.mode = JournalMode::kReplayOver;
    SetDrawChecksumOn(false);
    Say(line);
    if (status >= 0) SetProgramEndStatus(status);
    EndProgram();
}

void Diverge(std::int64_t frame, const std::string& detail) {
    std::string line = "replay: diverged at frame " + std::to_string(frame);
    if (!detail.empty()) line += " (" + detail + ")";
    // Another runtime may ask the platform for other things, or in another order.
    if (g_journal.recorded_runtime != TESSARY_RUNTIME_VERSION) {
        line += "; recorded with runtime " + g_journal.recorded_runtime + ", this is runtime " +
                TESSARY_RUNTIME_VERSION;
    }
    EndReplay(line, kDivergedStatus);
}

void CompleteReplay() {
    EndReplay("replay: " + std::to_string(g_journal.frames) + " frames, matched", -1);
}

// The next record of a replay; null (the replay ended) when it cannot be read,
// which a journal changed since it was checked can cause. A journal whose recording
// was cut off (a crash) matches up to its last whole frame.
const JournalRecord* NextRecord() {
    // Covers calls made after the replay is over, including those made while the program shuts
    // down, so the ending is reported once.
    if (g_journal.mode != JournalMode::kReplaying) return nullptr;
    if (g_journal.reader->Next(g_journal.record)) return &g_journal.record;
    if (g_journal.reader->EndedEarly()) {
        EndReplay("replay: " + std::to_string(g_journal.frames) +
                      " frames, matched (the journal ends early: the recorded run stopped here)",
                  -1);
        return nullptr;
    }
    EndReplay("replay: " + g_journal.path + " is " + g_journal.reader->Error(), kBadJournalStatus);
    return nullptr;
}

double RealMs() {
    // Asks the real platform, since the current one is the wrapper and answers from the journal. A
    // counter of 30,000,000 at 10,000,000 ticks a second gives 3000 ms; a frequency of 0 falls
    // back to the millisecond clock instead of dividing by it.
    platform::Platform& real = g_journal.platform->Real();
    const std::uint64_t frequency = real.PerformanceFrequency();
    if (frequency == 0) return real.MonotonicMs();
    return static_cast<double>(real.PerformanceCounter()) * 1000.0 / static_cast<double>(frequency);
}

void StopByUser(std::int64_t frame) {
    EndReplay("replay: stopped at frame " + std::to_string(frame), -1);
}

// At a speed, each frame waits until its recorded time, scaled, has come. False when
// the user ended the replay while it waited.
bool PaceReplay() {
    // No speed was asked for, so the replay runs as fast as it can.
    if (g_journal.speed <= 0.0) return true;
    const double replayed = g_journal.platform->ReplayedClockMs();
    double real = RealMs();
    // The first paced frame only sets the starting points and does not wait, so time spent before
    // it is not held against the replay.
    if (g_journal.real_start_ms < 0.0) {
        g_journal.real_start_ms = real;
        g_journal.replayed_start_ms = replayed;
        return true;
    }
    // At speed 2, with a real start of 1000 and a replayed start of 50, a frame recorded at 150 is
    // due at 1000 + (150 - 50) / 2 = 1050. Counting from the start and not from the last frame
    // keeps small errors in each wait from adding up.
    const double due =
        g_journal.real_start_ms + (replayed - g_journal.replayed_start_ms) / g_journal.speed;
    // The 1 ms margin also means the delay, cut to a whole number, is at least 1, so the loop does
    // not spin on delays of 0. The clock is read again after each slice because a delay can run
    // longer than asked.
    while (due > real + 1.0) {
        g_journal.platform->Real().DelayMs(static_cast<int>(std::min(due - real, kLongestWaitMs)));
        g_journal.platform->DrainRealEvents();
        if (g_journal.user_stop) return false;
        real = RealMs();
    }
    return true;
}

// Whether a voice still plays or the music has ended depends on the audio device's
// progress, which a replay running faster than real time does not share.
bool JournalDeviceAnswer(bool answer) {
    if (g_journal.mode == JournalMode::kRecording) {
        JournalEncoder& out = RecordOut();
        out.Tag(JournalTag::kDeviceAnswer);
        out.Number(answer ? 1 : 0);
        RecordDone();
        return answer;
    }
    if (g_journal.mode != JournalMode::kReplaying) return answer;
    const JournalRecord* r = ReplayTake(JournalTag::kDeviceAnswer);
    return r != nullptr ? r->numbers[0] != 0 : answer;
}

// Whether the audio device opened is journaled the same way, so a replay on a machine without
// sound takes the path the recorded run took, and the reverse.
bool JournalDeviceOpen(bool opened) {
    if (g_journal.mode == JournalMode::kRecording) {
        JournalEncoder& out = RecordOut();
        out.Tag(JournalTag::kAudioOpen);
        out.Number(opened ? 1 : 0);
        RecordDone();
        return opened;
    }
    if (g_journal.mode != JournalMode::kReplaying) return opened;
    const JournalRecord* r = ReplayTake(JournalTag::kAudioOpen);
    return r != nullptr ? r->numbers[0] != 0 : opened;
}

// Installs both filters during static initialization through the comma operator. They stay
// installed in every mode and pass answers through when nothing is journaled. They read g_journal,
// which is defined earlier in this file and so is constructed first.
[[maybe_unused]] const bool g_device_answers_journaled =
    (SetDeviceAnswerFilter(&JournalDeviceAnswer), SetDeviceOpenFilter(&JournalDeviceOpen), true);

}  // namespace

// Exits directly, without the shutdown EndProgram asks for. Callers rely on it not returning:
// CheckJournal's switch has no breaks after it, and the file handles tested before it are used
// right after.
[[noreturn]] void RefuseJournal(const std::string& line) {
    platform::PrintStderr((line + "\n").c_str());
    platform::Exit(kBadJournalStatus);
}

namespace {

// Reads the whole journal once, so that a bad one is refused before anything runs.
void CheckJournal(const std::string& path, JournalHeader& header) {
    std::string reason;
    switch (platform::CheckReadAccess(path, reason)) {
        case platform::ReadAccess::kMissing:
            RefuseJournal("replay: cannot read " + path + ": no such file");
        case platform::ReadAccess::kRefused:
            RefuseJournal("replay: cannot read " + path + ": " + reason);
        case platform::ReadAccess::kReadable:
            break;
    }
    const platform::FileHandle file = platform::OpenRead(path);
    if (file == platform::kNoFile) RefuseJournal("replay: cannot read " + path);
    FileJournalSource source(file);
    JournalReader reader(source);
    // The header has to be read first: it comes before the records, and the checks that follow
    // need its fields.
    if (!reader.ReadHeader(header)) RefuseJournal("replay: " + path + " is " + reader.Error());
    const std::string game = GameName();
    if (header.game_name != game) {
        RefuseJournal("replay: " + path + " was recorded by " + header.game_name + ", not by " +
                      game);
    }
    if ((header.flags & kJournalFromStartUp) == 0) {
        RefuseJournal("replay: " + path +
                      " was recorded from the middle of a session; a replay starts at start-up");
    }
    JournalRecord record;
    while (reader.Next(record)) {
    }
    // The loop also stops on an error, so its end alone proves nothing. A journal cut off by a
    // crash is accepted; one that stopped for another reason is refused with the reader's words.
    if (!reader.AtEnd() && !reader.EndedEarly())
        RefuseJournal("replay: " + path + " is " + reader.Error());
}

}  // namespace

JournalMode CurrentJournalMode() { return g_journal.mode; }

JournalEncoder& RecordOut() { return g_journal.writer.Records(); }

namespace {

// A failed Commit has already abandoned the file, so nothing is closed here; the session only
// returns to kOff and the game goes on. The mode can thus change inside any RecordDone, and code
// that goes on as a recording afterwards must look at it again, as JournalFrameEnd does.
void CommitRecords(bool frame_end) {
    std::string error;
    if (g_journal.writer.Commit(error, frame_end)) return;
    WriteNotice("journal: recording to " + g_journal.path + " stopped: " + error +
                "; the game plays on\n");
    NoteUnwrittenSave();
    g_journal.mode = JournalMode::kOff;
    SetDrawChecksumOn(false);
    RemoveWrappers();
}

}  // namespace

// Call it only after a whole record, since this may send the buffer to disk. Passing false means
// only a full chunk is handed over here; the timed hand-over waits for a frame's end.
void RecordDone() { CommitRecords(false); }

const JournalRecord* ReplayTake(JournalTag tag) { return ReplayTake(tag, tag); }

const JournalRecord* ReplayTake(JournalTag tag, JournalTag other) {
    const JournalRecord* r = NextRecord();
    // With null the replay has already been ended and reported, so callers just fall back to their
    // live answer.
    if (r == nullptr || r->tag == tag || r->tag == other) return r;
    // The program asks for more than was recorded because the recording was stopped while it still
    // ran. Everything up to here agreed, so this counts as a match.
    if (r->tag == JournalTag::kEnd) {
        CompleteReplay();
        return nullptr;
    }
    // With 41 frames finished, a wrong request is reported at frame 42, the one being run.
    Diverge(g_journal.frames + 1, std::string("the program asked for ") + JournalTagName(tag) +
                                      " where the journal has " + JournalTagName(r->tag));
    return nullptr;
}

void ReplayNoteUserStop() { g_journal.user_stop = true; }

bool ReplayInRealTime() { return g_journal.speed > 0.0; }

void JournalFrameEnd() {
    if (g_journal.mode == JournalMode::kRecording) {
        ++g_journal.frames;
        JournalEncoder& out = RecordOut();
        DrawFrame& drawn = g_draw_checksum.frame;
        // An unchanged picture costs only a tag. On replay kFrame means the same as the frame
        // before, so `previous` has to change in step on both sides.
        if (drawn == g_journal.previous) {
            out.Tag(JournalTag::kFrame);
        } else {
            g_journal.draw_bytes.clear();
            EncodeDrawFrame(drawn, g_journal.previous, g_journal.draw_bytes);
            out.Tag(JournalTag::kFrameDraws);
            out.Number(static_cast<std::int64_t>(g_journal.draw_bytes.size()));
            out.Raw(g_journal.draw_bytes.data(), g_journal.draw_bytes.size());
            // Swapping gives `previous` this frame's calls without copying them. The old list left
            // in `drawn` is stale until ArmChecksum starts a fresh one.
            g_journal.previous.calls.swap(drawn.calls);
            g_journal.previous.rest_count = drawn.rest_count;
            g_journal.previous.rest_sum = drawn.rest_sum;
        }
        CommitRecords(true);
        // The commit may just have ended the recording and turned the checksum off; arming it
        // regardless would turn it on again with no journal to use it.
        if (g_journal.mode == JournalMode::kRecording) ArmChecksum();
        return;
    }
    if (g_journal.mode != JournalMode::kReplaying) return;
    const std::int64_t frame = g_journal.frames + 1;
    // Real events are looked at before the next record is taken, so a stop by the user is reported
    // as a stop even if this frame would also have diverged.
    g_journal.platform->DrainRealEvents();
    if (g_journal.user_stop) {
        StopByUser(frame);
        return;
    }
    const JournalRecord* r = NextRecord();
    if (r == nullptr) return;
    if (r->tag == JournalTag::kEnd) {
        CompleteReplay();
        return;
    }
    // The program finished its frame while the journal still holds an answer it never asked for,
    // so the two runs have parted.
    if (r->tag != JournalTag::kFrame && r->tag != JournalTag::kFrameDraws) {
        Diverge(frame,
                std::string("the frame ended where the journal has ") + JournalTagName(r->tag));
        return;
    }
    if (r->tag == JournalTag::kFrameDraws) {
        if (!DecodeDrawFrame(r->bytes.data(), r->bytes.size(), g_journal.previous,
                             g_journal.recorded)) {
            EndReplay(
                "replay: " + g_journal.path + " is corrupt (frame " + std::to_string(frame) + ")",
                kBadJournalStatus);
            return;
        }
        // `previous` now holds the recorded picture of this frame: the one to compare with below,
        // and the base for decoding the next. For a kFrame record it is left as it was.
        std::swap(g_journal.previous, g_journal.recorded);
    }
    if (!(CurrentDrawFrame() == g_journal.previous)) {
        Diverge(frame, DescribeDrawDifference(CurrentDrawFrame(), g_journal.previous));
        return;
    }
    // Counted only after the picture matched, so the total in the closing line holds matched
    // frames alone.
    g_journal.frames = frame;
    ArmChecksum();
    if (!PaceReplay()) StopByUser(frame);
}

// A replay matches here only if the next record is kEnd. Records left over mean the program ended
// sooner than it did when recorded, which is a divergence; a journal that was cut off is settled
// inside NextRecord.
void FinishJournal() {
    if (g_journal.mode == JournalMode::kRecording) {
        StopRecording();
        return;
    }
    if (g_journal.mode != JournalMode::kReplaying) return;
    const JournalRecord* r = NextRecord();
    if (r == nullptr) return;
    if (r->tag == JournalTag::kEnd) {
        CompleteReplay();
    } else {
        Diverge(g_journal.frames + 1,
                std::string("the program ended where the journal has ") + JournalTagName(r->tag));
    }
}

void CloseJournal() {
    // This has to come before the mode is cleared, since StopRecording does nothing in another
    // mode and the kEnd record would be lost. The repeated RemoveWrappers below then finds a null
    // pointer and returns.
    if (g_journal.mode == JournalMode::kRecording) StopRecording();
    g_journal.mode = JournalMode::kOff;
    SetDrawChecksumOn(false);
    RemoveWrappers();
    // The reader was built over the source, so it goes first.
    g_journal.reader.reset();
    g_journal.source.reset();
}

int BeginRecording(const std::string& path, const JournalProgram& program) {
    const std::string target = Absolute(path);
    if (g_journal.mode != JournalMode::kOff) {
        WriteNotice("journal: already recording or replaying; not recording to " + target + "\n");
        return 0;
    }
    JournalHeader header;
    header.flags = program.started ? 0 : kJournalFromStartUp;
    header.runtime_version = TESSARY_RUNTIME_VERSION;
    header.game_name = GameName();
    header.command_line = program.command_line;
    header.arguments = program.arguments;
    header.checksum_every = kChecksumEvery;
    std::string error;
    // The file is opened before any state changes, so a failure leaves the mode at kOff with no
    // wrappers installed.
    if (target.empty() || !g_journal.writer.Open(target, header, error)) {
        WriteNotice("journal: cannot record to " + target + ": " + error + "\n");
        NoteUnwrittenSave();
        return 0;
    }
    g_journal.mode = JournalMode::kRecording;
    g_journal.path = target;
    g_journal.frames = 0;
    // The first frame is encoded against an empty one. BeginReplay starts from the same empty
    // frame, which decoding needs to arrive at the same picture.
    g_journal.previous = DrawFrame{};
    g_journal.checksum_every = kChecksumEvery;
    InstallWrappers();
    ArmChecksum();
    WriteLog(("journal: recording to " + target + "\n").c_str());
    return 1;
}

void StopRecording() {
    if (g_journal.mode != JournalMode::kRecording) return;
    JournalEncoder& out = RecordOut();
    // The end record tells a finished journal from one that was cut off. It needs no RecordDone,
    // because Close hands over whatever is left in the buffer.
    out.Tag(JournalTag::kEnd);
    out.Number(g_journal.frames);
    std::string error;
    if (g_journal.writer.Close(error)) {
        WriteLog(("journal: " + std::to_string(g_journal.frames) + " frames recorded to " +
                  g_journal.path + "\n")
                     .c_str());
    } else {
        WriteNotice("journal: recording to " + g_journal.path + " failed: " + error + "\n");
        NoteUnwrittenSave();
    }
    g_journal.mode = JournalMode::kOff;
    SetDrawChecksumOn(false);
    RemoveWrappers();
}

int IsRecording() { return g_journal.mode == JournalMode::kRecording ? 1 : 0; }

int IsReplaying() {
    return g_journal.mode == JournalMode::kReplaying || g_journal.mode == JournalMode::kReplayOver
               ? 1
               : 0;
}

JournalProgram BeginReplay(const std::string& path, double speed, bool started) {
    const std::string source = Absolute(path);
    if (g_journal.mode != JournalMode::kOff) {
        RefuseJournal("replay: cannot replay " + source + " while recording or replaying");
    }
    if (started) {
        RefuseJournal("replay: " + source + " can only be replayed from start-up");
    }
    JournalHeader header;
    // Reads the file to its end and closes it. The file is then opened again below, and its header
    // read a second time, so that the replay's reader stands at the first record.
    CheckJournal(source, header);
    const platform::FileHandle file = platform::OpenRead(source);
    if (file == platform::kNoFile) RefuseJournal("replay: cannot read " + source);
    g_journal.source = std::make_unique<FileJournalSource>(file);
    g_journal.reader = std::make_unique<JournalReader>(*g_journal.source);
    if (!g_journal.reader->ReadHeader(header)) {
        RefuseJournal("replay: " + source + " is " + g_journal.reader->Error());
    }
    g_journal.mode = JournalMode::kReplaying;
    g_journal.path = source;
    g_journal.frames = 0;
    g_journal.previous = DrawFrame{};
    g_journal.checksum_every = header.checksum_every;
    g_journal.recorded_runtime = header.runtime_version;
    g_journal.speed = speed;
    g_journal.user_stop = false;
    g_journal.real_start_ms = -1.0;
    // Installed after the reader and mode are set, because from here on the program's calls can
    // reach the wrappers and take records.
    InstallWrappers();
    ArmChecksum();
    JournalProgram recorded;
    recorded.started = false;
    recorded.command_line = header.command_line;
    recorded.arguments = header.arguments;
    return recorded;
}

double RecordedValue(double value) {
    if (g_journal.mode == JournalMode::kRecording) {
        // The value is stored as its 64 raw bits, so a replay gets back exactly the same double,
        // including a NaN or a negative zero, with no rounding through text.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        JournalEncoder& out = RecordOut();
        out.Tag(JournalTag::kRecordedValue);
        out.Fixed(bits);
        RecordDone();
        return value;
    }
    if (g_journal.mode != JournalMode::kReplaying) return value;
    const JournalRecord* r = ReplayTake(JournalTag::kRecordedValue);
    if (r == nullptr) return value;
    double recorded = 0.0;
    std::memcpy(&recorded, &r->fixed, sizeof recorded);
    return recorded;
}

}  // namespace tessary
