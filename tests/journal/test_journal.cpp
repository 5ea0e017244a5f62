// SPDX-License-Identifier: Zlib
// Session journals: the file format read back and every kind of damage refused, and
// a scripted session over the fake platform recorded and replayed call for call,
// with the first different call and a different drawing found.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/graphics/draw_checksum.h"
#include "runtime/journal/journal.h"
#include "runtime/journal/journal_format.h"
#include "runtime/journal/journal_session.h"
#include "runtime/journal/journal_writer.h"
#include "runtime/platform/fake/fake_platform.h"
#include "runtime/platform/fake/input_fake.h"
#include "runtime/platform/fixed_deflate.h"
#include "tests/support/runtime_state.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;
using T = JournalTag;

// Joins the parts in the order given, so a test can lay out a journal file as a header followed by
// any number of chunks, or add stray bytes behind them.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The header that the format tests share. It leaves checksum_every unset, which is why
// RecordsReadBackAsWritten can check the value that comes by default.
JournalHeader SampleHeader() {
    JournalHeader header;
    header.flags = kJournalFromStartUp;
    header.runtime_version = "1.0.0";
    header.game_name = "vexolids";
    header.command_line = "vexolids --seed 3";
    header.arguments = {"vexolids", "--seed", "3"};
    return header;
}

// Seven records, plus an end record when with_end is set. Other tests count on these numbers: one
// chunk without the end and one with it give 7 + 8 = 15 records, so adding a record here means
// changing the counts and indexes there.
Bytes SampleRecords(bool with_end) {
    JournalEncoder e;
    e.Tag(T::kCounter);
    e.Number(-123456789012LL);
    e.Tag(T::kPollEvent);
    e.Number(static_cast<int>(platform::EventType::kTypedChar));
    e.Number(-3);
    e.Number(77);
    e.Tag(T::kKeyboard);
    // The number counts pairs, not bytes: 2 announces the four raw bytes that follow, one pair for
    // each changed key.
    e.Number(2);
    const std::uint8_t pairs[4] = {0x01, 0x80, 0xCB, 0x80};
    e.Raw(pairs, 4);
    e.Tag(T::kKeyboard);  // no key changed: the common sample
    e.Number(0);
    e.Tag(T::kJoystickName);
    e.Text("Pad \xE9");
    e.Tag(T::kJoystickRead);
    e.Number(2);
    std::uint8_t state[kJoystickStateBytes];
    // Each byte holds its own index, so a state that is read back shifted or cut short shows up in
    // the check that byte 79 is 79.
    for (int i = 0; i < kJoystickStateBytes; ++i) state[i] = static_cast<std::uint8_t>(i);
    e.Raw(state, sizeof state);
    e.Tag(T::kFrameDraws);
    e.Number(3);
    // The length is passed explicitly because the data begins with zero bytes, which would end a C
    // string at once.
    e.Raw("\x00\x00\x07", 3);
    if (with_end) {
        e.Tag(T::kEnd);
        e.Number(1);
    }
    return e.Bytes();
}

// What a reader makes of the bytes: "ok" at a clean end, else its error.
std::string ReadAll(const Bytes& bytes, std::vector<JournalRecord>* records = nullptr) {
    // Next returns false both at a clean end and at damage, so AtEnd has to tell the two apart
    // after the loop. Records read before the damage stay in the caller's vector.
    MemoryJournalSource source(bytes.data(), bytes.size());
    JournalReader reader(source);
    JournalHeader header;
    if (!reader.ReadHeader(header)) return reader.Error();
    JournalRecord record;
    while (reader.Next(record)) {
        if (records != nullptr) records->push_back(record);
    }
    return reader.AtEnd() ? "ok" : reader.Error();
}

// The browser's compressor against zlib: every stream inflates with zlib to exactly
// its input, and data with repeats comes out smaller.
TEST(FixedDeflate, ZlibInflatesEveryStreamToItsInput) {
    // inputs[0] is left as it is and covers the empty input.
    std::vector<std::vector<std::uint8_t>> inputs(8);
    inputs[1] = {42};
    inputs[2] = std::vector<std::uint8_t>(100000, 7);  // runs of 258 at distance 1
    std::uint32_t seed = 12345;
    for (int i = 0; i < 300000; ++i) {  // noise: literals of all 256 values
        // Unsigned arithmetic wraps by definition and the seed is fixed, so the noise is the same
        // on each run. The byte is taken from bit 16 upwards because the low bits of such a
        // generator repeat after a short period.
        seed = seed * 1103515245u + 12345u;
        inputs[3].push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    for (int i = 0; i < 20000; ++i) {  // a journal's kind of text: numbers and tags
        // The words repeat while the numbers move on: i = 100 gives "tag 3 n 700;".
        const std::string r = "tag " + std::to_string(i % 97) + " n " + std::to_string(i * 7) + ";";
        inputs[4].insert(inputs[4].end(), r.begin(), r.end());
    }
    // A block repeated just inside and just outside the window's reach.
    for (const std::size_t gap : {32768u - 300u, 32768u + 5u}) {
        // The first 300 bytes come again exactly gap bytes after their start, with gap - 300 bytes
        // of other noise between. Deflate can refer back at most 32768 bytes: the repeat at 32468
        // (inputs[5]) is within reach, the one at 32773 (inputs[6]) is not, and a compressor that
        // pointed at it would make a stream zlib refuses.
        std::vector<std::uint8_t>& v = inputs[gap < 32768 ? 5 : 6];
        v.assign(inputs[3].begin(), inputs[3].begin() + 300);
        v.insert(v.end(), inputs[3].begin() + 1000, inputs[3].begin() + 1000 + gap - 300);
        v.insert(v.end(), inputs[3].begin(), inputs[3].begin() + 300);
    }
    inputs[7].assign(inputs[4].begin(), inputs[4].end());  // 1 MiB, the largest chunk
    while (inputs[7].size() < (1u << 20))
        inputs[7].insert(inputs[7].end(), inputs[3].begin(), inputs[3].begin() + 70000);
    // The loop above adds 70000 bytes at a time and overshoots, so the input is cut to exactly
    // 1048576 bytes.
    inputs[7].resize(1u << 20);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::uint8_t>& in = inputs[i];
        std::vector<std::uint8_t> packed;
        platform::FixedDeflate(in.data(), in.size(), packed);
        // The spare byte gives the empty input a real buffer, and lets an output that is one byte
        // too long reach the comparison instead of failing for lack of room.
        std::vector<std::uint8_t> back(in.size() + 1);
        uLongf length = back.size();
        // uncompress wants a complete zlib stream, with its header and Adler-32 checksum, not bare
        // deflate data. It sets length to the number of bytes it produced.
        ASSERT_EQ(uncompress(back.data(), &length, packed.data(), packed.size()), Z_OK);
        back.resize(length);
        EXPECT_TRUE(back == in);
        if (i == 2) {
            EXPECT_LT(packed.size(), in.size() / 100) << packed.size();
        }
        if (i == 4) {
            EXPECT_LT(packed.size(), in.size() / 2) << packed.size();
        }
        if (i == 3) {
            // Noise cannot shrink. Deflate's fixed code spends 8 or 9 bits on a literal, so the
            // worst growth is 9/8, and 16 bytes are allowed for framing: 300000 bytes must stay
            // below 337516.
            EXPECT_LT(packed.size(), in.size() * 9 / 8 + 16);
        }
    }
}

TEST(JournalFormat, RecordsReadBackAsWritten) {
    const Bytes file =
        Concat({EncodeJournalHeader(SampleHeader()), EncodeJournalChunk(SampleRecords(false)),
                EncodeJournalChunk(SampleRecords(true))});
    std::vector<JournalRecord> records;
    ASSERT_EQ(ReadAll(file, &records), "ok");
    // Records 0 to 6 come from the first chunk, 7 to 13 repeat them from the second, and 14 is the
    // end record. Reading past the first seven shows that the reader crosses from one chunk to the
    // next.
    ASSERT_EQ(records.size(), 15u);
    EXPECT_EQ(records[0].tag, T::kCounter);
    EXPECT_EQ(records[0].numbers[0], -123456789012LL);
    EXPECT_EQ(records[1].numbers[1], -3);
    EXPECT_EQ(records[1].numbers[2], 77);
    EXPECT_EQ(records[2].bytes, (Bytes{0x01, 0x80, 0xCB, 0x80}));
    EXPECT_TRUE(records[3].bytes.empty());
    EXPECT_EQ(records[4].text, "Pad \xE9");
    ASSERT_EQ(records[5].bytes.size(), 80u);
    EXPECT_EQ(records[5].bytes[79], 79);
    EXPECT_EQ(records[6].bytes, (Bytes{0x00, 0x00, 0x07}));
    EXPECT_EQ(records[14].tag, T::kEnd);

    // ReadAll keeps the header to itself, so the file is read a second time to look at its fields.
    MemoryJournalSource source(file.data(), file.size());
    JournalReader reader(source);
    JournalHeader header;
    ASSERT_TRUE(reader.ReadHeader(header));
    EXPECT_EQ(header.game_name, "vexolids");
    EXPECT_EQ(header.arguments, (std::vector<std::string>{"vexolids", "--seed", "3"}));
    EXPECT_EQ(header.checksum_every, 1);
}

// Each case is a small change to a file that is first shown to read as "ok", so the error can come
// only from that change. Only part of each message is compared, which leaves its wording free
// around the part that names the damage.
TEST(JournalFormat, EveryDamageIsRefusedWithWhatIsWrong) {
    const Bytes header = EncodeJournalHeader(SampleHeader());
    const Bytes chunk = EncodeJournalChunk(SampleRecords(true));
    const Bytes good = Concat({header, chunk});
    ASSERT_EQ(ReadAll(good), "ok");
    // Changes one byte in a copy of the good file. The offsets follow the layout: the magic starts
    // at 0, the version is at 8, the length of the header's body at 12 and the body itself at 16,
    // so byte 20 falls inside the body.
    const auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    // Wraps hand-written records in a properly encoded chunk. The chunk's own checks then pass,
    // and the refusal has to come from decoding the record.
    const auto records = [&](const std::function<void(JournalEncoder&)>& write) {
        JournalEncoder e;
        write(e);
        return Concat({header, EncodeJournalChunk(e.Bytes())});
    };
    const struct {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "empty"},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a journal"},
        {"magic", with(0, 'X'), "not a journal"},
        {"version", with(8, 3), "of format version 3; this runtime reads version 2"},
        {"header body", with(20, good[20] ^ 1), "corrupt (header)"},
        // What a crash leaves: all that was read is sound, the rest is missing.
        {"header only", header, "ends early"},
        {"cut in a chunk", Bytes(good.begin(), good.end() - 5), "ends early"},
        {"zeros after a chunk",
         Concat({header, EncodeJournalChunk(SampleRecords(false)), Bytes(40)}), "ends early"},
        {"cut in the header", Bytes(header.begin(), header.end() - 3), "truncated"},
        {"chunk byte", with(header.size() + 14, good[header.size() + 14] ^ 0x40),
         "corrupt at byte"},
        {"chunk length", with(header.size() + 3, 0x7F), "corrupt at byte"},
        {"after the end", Concat({good, chunk}), "corrupt (data after the end)"},
        {"no end record", Concat({header, EncodeJournalChunk(SampleRecords(false))}), "ends early"},
        {"unknown call", records([](JournalEncoder& e) { e.Tag(static_cast<T>(99)); }),
         "unknown call"},
        {"bool of 5", records([](JournalEncoder& e) {
             e.Tag(T::kHasFocus);
             // A yes-or-no answer can only be 0 or 1.
             e.Number(5);
         }),
         "out of range"},
        {"key pairs", records([](JournalEncoder& e) {
             e.Tag(T::kKeyboard);
             // A pair has one byte for the key code, so no more than 256 keys can differ. No pair
             // bytes follow the count, so the "out of range" error also shows that the count is
             // judged before any of them are read.
             e.Number(300);
         }),
         "out of range"},
        {"record cut", records([](JournalEncoder& e) {
             e.Tag(T::kJoystickRead);
             e.Number(2);
             // A joystick state takes 80 bytes and only three are there, so the record ends in the
             // middle of its data although the chunk around it is whole.
             e.Raw("abc", 3);
         }),
         "corrupt record"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(ReadAll(c.bytes), ::testing::HasSubstr(c.error)) << c.what;
    }
}

// A browser build writes its journal without a thread: the file must be the one the
// desktop's writing thread makes, several chunks long, and read back whole.
TEST(JournalFormat, WritingWithoutAThreadMakesTheSameFile) {
    testing::TempFolder folder("journal-writer");
    // Writes the same records through either kind of writer and returns the finished file. The
    // file is read only after Close, because until then a writing thread may still hold part of
    // it.
    const auto write = [&](bool threaded) {
        const std::string path = (folder / (threaded ? "thread.tsj" : "inline.tsj")).string();
        JournalWriter writer(threaded);
        std::string error;
        EXPECT_TRUE(writer.Open(path, SampleHeader(), error)) << error;
        // About 2 MB of records: some 30 chunks.
        const Bytes frame = SampleRecords(false);
        for (int i = 0; i < 20000; ++i) {
            writer.Records().Raw(frame.data(), frame.size());
            EXPECT_TRUE(writer.Commit(error)) << error;
        }
        const Bytes end = SampleRecords(true);
        // No Commit follows these records, so Close must write out what is still pending. The
        // final count relies on it: 20000 * 7 + 8 = 140008.
        writer.Records().Raw(end.data(), end.size());
        EXPECT_TRUE(writer.Close(error)) << error;
        return testing::ReadBytes(path);
    };
    const testing::Bytes threaded = write(true);
    const testing::Bytes inline_written = write(false);
    ASSERT_FALSE(inline_written.empty());
    // Equal bytes mean that the places where chunks are cut depend on the records alone, not on
    // how fast the thread happens to run.
    EXPECT_EQ(inline_written, threaded);
    const Bytes file(inline_written.begin(), inline_written.end());
    std::vector<JournalRecord> records;
    ASSERT_EQ(ReadAll(file, &records), "ok");
    EXPECT_EQ(records.size(), 20000u * 7u + 8u);
}

// One frame's worth of what a program asks the seam, written down answer by answer.
void PlayFrame(std::ostringstream& out, int frame, int drawn_x) {
    platform::Platform& p = platform::Current();
    platform::InputPlatform& in = platform::CurrentInput();
    out << "t" << p.PerformanceCounter() << "/" << p.MonotonicMs();
    platform::Event e;
    while (p.PollEvent(&e)) {
        out << " e" << static_cast<int>(e.type) << "," << static_cast<int>(e.typed) << ","
            << e.value;
    }
    out << " f" << in.PumpAndCheckFocus(nullptr) << in.HasFocus(nullptr);
    std::uint8_t keys[platform::kKeyCount] = {};
    in.KeyboardState(keys);
    for (int code = 0; code < platform::kKeyCount; ++code) {
        if (keys[code] != 0) out << " k" << code;
    }
    int x = 0, y = 0, dx = 0, dy = 0;
    const int buttons = in.GlobalMouseState(&x, &y);
    const int held = in.RelativeMouseState(&dx, &dy);
    out << " m" << x << "," << y << "," << buttons << "," << dx << "," << dy << "," << held;
    const int joysticks = in.NumJoysticks();
    out << " j" << joysticks;
    // Only the first frame opens the joystick, and only if one is attached. It reads the state
    // twice, so the journal must answer a repeated question as well.
    if (frame == 0 && joysticks > 0) {
        std::string failure;
        platform::JoystickHandle pad = in.JoystickOpen(0, failure);
        out << " " << in.JoystickName(pad);
        platform::JoystickState state{};
        for (int read = 0; read < 2; ++read) {
            // This relies on << evaluating its operands from left to right, as C++17 guarantees:
            // JoystickRead fills state before the axis and button are printed.
            out << " r" << in.JoystickRead(pad, &state) << "," << state.axes[0] << ","
                << static_cast<int>(state.buttons[3]);
        }
        in.JoystickClose(pad);
    }
    out << " v" << RecordedValue(frame * 1.5) << "\n";
    // The frame index serves as the y position, so each frame's drawing differs from the one
    // before, and a report such as "(11, 31)" shows which frame it came from.
    NoteDrawCall(kDrawImage, 3, drawn_x, frame);
    // Must stay last: it closes the frame that the drawing above belongs to. Reports count frames
    // from 1, so index 31 here is frame 32 in a message.
    JournalFrameEnd();
}

// The fake platform and input with a session's worth of outside values.
class JournalSession : public ::testing::Test {
protected:
    void SetUp() override {
        platform::fake::UseFakeInput();
        fake_.SetStepPerReadingMs(0.37);
        ASSERT_FALSE(folder_.path().empty());
    }
    // The journal and the choice of input are shared by the whole process. A test that stops
    // halfway could leave a recording or replay open for the next one, so both are put back here.
    void TearDown() override {
        CloseJournal();
        platform::fake::UseRealInput();
    }

    // Records `frames` frames with keys, events, a joystick and the mouse in use.
    std::string Record(int frames) {
        // Recording starts before the fake input is set up, and the journal takes in those values
        // when PlayFrame asks for them.
        EXPECT_EQ(StartRecording(RtString(journal_.c_str())), 1);
        EXPECT_EQ(IsRecording(), 1);
        platform::fake::PressKey(0xCB);
        platform::fake::SetPointerOnScreen(120, 45);
        platform::fake::SetButtons(platform::kLeftButton);
        platform::fake::MoveMouse(3, -2);
        const int pad = platform::fake::AttachJoystick("Pad One");
        // The lowest value of a signed 16-bit axis, to show that the sign and the full range
        // survive the journal.
        platform::fake::SetJoystickAxis(pad, 0, -32768);
        platform::fake::SetJoystickButton(pad, 3, true);
        fake_.PushEvent({platform::EventType::kTypedChar, 'a', 0});
        fake_.PushEvent({platform::EventType::kJoystickAdded, 0, pad});
        std::ostringstream out;
        for (int frame = 0; frame < frames; ++frame) {
            // Arrives in the middle of the session, so a recording of fewer than three frames does
            // not contain it.
            if (frame == 2) fake_.PushEvent({platform::EventType::kMouseWheel, 0, -1});
            PlayFrame(out, frame, 10);
        }
        StopRecording();
        EXPECT_EQ(IsRecording(), 0);
        return out.str();
    }

    // Other outside values than the recording's: a replay must not see any of them.
    // A real event arrives as well.
    void ChangeTheWorld(platform::EventType real_event, int value) {
        platform::fake::UseFakeInput();
        platform::fake::PressKey(0x1F);
        platform::fake::SetPointerOnScreen(7, 7);
        fake_.AdvanceMs(5000.0);
        fake_.PushEvent({real_event, 0, value});
    }

    platform::FakePlatform fake_;
    // Must be declared before journal_, whose initializer builds its path from this folder.
    testing::TempFolder folder_{"journal"};
    std::string journal_ = (folder_ / "session.tsj").string();
};

TEST_F(JournalSession, AReplayAnswersEveryCallAsRecorded) {
    const std::string recorded = Record(3);
    // 203 is 0xCB, the key that Record presses. In the same way 97 below is the code of 'a', and
    // 128 is how a held joystick button reads.
    EXPECT_THAT(recorded, ::testing::HasSubstr(" k203"));
    EXPECT_THAT(recorded, ::testing::HasSubstr("Pad One r1,-32768,128 r1,-32768,128"));
    EXPECT_THAT(recorded, ::testing::HasSubstr(" e4,97,0"));

    // A key other than Esc, so the real event must neither stop the replay nor appear among the
    // replayed events.
    ChangeTheWorld(platform::EventType::kKeyDown, 0x1F);
    testing::ProgramEndCapture end;
    ::testing::internal::CaptureStdout();
    std::ostringstream replayed;
    // Run returns the exit status of a program that ends inside the lambda. The text is collected
    // in a stream outside it, so that it can still be compared afterwards.
    const int status = end.Run([&] {
        // A speed of 0.0 replays without keeping to the recorded time; the long-gap test passes
        // 1.0 to have the waits.
        StartReplay(RtString(journal_.c_str()), 0.0);
        EXPECT_EQ(IsReplaying(), 1);
        for (int frame = 0; frame < 3; ++frame) PlayFrame(replayed, frame, 10);
        FinishJournal();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "replay: 3 frames, matched\nexit\n");
    EXPECT_EQ(replayed.str(), recorded);
}

TEST_F(JournalSession, ADifferentCallOrDrawingIsReportedWithItsFrameAndTheUserCanStop) {
    Record(61);
    // Asks and draws exactly what was recorded, so in the cases that use it only the real event
    // can end the replay.
    const auto same = [](std::ostringstream& out, int frame) { PlayFrame(out, frame, 10); };
    const struct {
        const char* what;
        platform::EventType real_event;
        int value;
        std::function<void(std::ostringstream&, int)> frame;
        int status;
        const char* line;
    } cases[] = {
        {"another call in frame 2", platform::EventType::kNone, 0,
         [](std::ostringstream& out, int frame) {
             // The extra question comes before PlayFrame's first one, where the journal holds
             // PerformanceCounter; the message names both calls.
             if (frame == 1) platform::CurrentInput().HasMouse();
             PlayFrame(out, frame, 10);
         },
         3,
         "replay: diverged at frame 2 (the program asked for HasMouse where the journal has "
         "PerformanceCounter)\n"},
        {"another drawing in frame 32", platform::EventType::kNone, 0,
         [](std::ostringstream& out, int frame) { PlayFrame(out, frame, frame == 31 ? 11 : 10); },
         3,
         "replay: diverged at frame 32 (it drew slot 3 at (11, 31) where the journal has (10, "
         "31))\n"},
        {"the close button", platform::EventType::kClose, 0, same, 0,
         "replay: stopped at frame 1\n"},
        {"Esc", platform::EventType::kKeyDown, 0x01, same, 0, "replay: stopped at frame 1\n"},
    };
    for (const auto& c : cases) {
        // The previous case ended its program in the middle of a replay, so that journal has to be
        // closed before the next one starts.
        CloseJournal();
        ChangeTheWorld(c.real_event, c.value);
        testing::ProgramEndCapture end;
        ::testing::internal::CaptureStdout();
        std::ostringstream out;
        const int status = end.Run([&] {
            StartReplay(RtString(journal_.c_str()), 0.0);
            // FinishJournal is not called, because each case is expected to end the program from
            // within these frames: with status 3 for a divergence and 0 when the user stops it.
            for (int frame = 0; frame < 61; ++frame) c.frame(out, frame);
        });
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::HasSubstr(c.line))
            << c.what;
    }
}

// A real-time replay across a 40-second gap in the recorded clock (the recording
// process was stopped) waits in short slices and ends on the close button or Esc
// that comes in the middle of the gap, as on a signal (SDL makes SIGTERM and SIGINT
// a close request).
TEST_F(JournalSession, ARealTimeReplayAcrossALongGapEndsOnCloseOrEsc) {
    EXPECT_EQ(StartRecording(RtString(journal_.c_str())), 1);
    std::ostringstream recorded;
    for (int frame = 0; frame < 6; ++frame) {
        // The clock jumps before the fourth frame asks for the time, so a real-time replay does
        // its long wait there, which is why the expected output names frame 4.
        if (frame == 3) fake_.AdvanceMs(40000.0);
        PlayFrame(recorded, frame, 10);
    }
    StopRecording();
    const struct {
        const char* what;
        platform::Event event;
    } cases[] = {
        {"the close button", {platform::EventType::kClose, 0, 0}},
        {"Esc", {platform::EventType::kKeyDown, 0, 0x01}},
    };
    for (const auto& c : cases) {
        CloseJournal();
        // The fake platform lists the waits asked of it. Those of the previous case must go, or
        // they would be added to this one's sum.
        fake_.sleeps.clear();
        // Half a second into the wait, on the fake clock that the waits advance.
        fake_.PushEventAt(fake_.NowMs() + 500.0, c.event);
        testing::ProgramEndCapture end;
        ::testing::internal::CaptureStdout();
        std::ostringstream out;
        const int status = end.Run([&] {
            StartReplay(RtString(journal_.c_str()), 1.0);
            for (int frame = 0; frame < 6; ++frame) PlayFrame(out, frame, 10);
        });
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "replay: stopped at frame 4\nexit\n")
            << c.what;
        int waited = 0;
        for (int ms : fake_.sleeps) {
            // Short slices are what lets the replay notice an event during the gap: one 40-second
            // sleep would leave the close button without effect until it ended.
            EXPECT_LE(ms, 10) << c.what;
            waited += ms;
        }
        // The event comes at 500 ms, so the sum should lie near that. The lower limit shows that
        // the replay did wait, and the upper one that it gave up the remainder of the 40000 ms.
        EXPECT_GE(waited, 400) << c.what;
        EXPECT_LT(waited, 1000) << c.what << ": the gap was slept through";
    }
}

// A journal kept from another runtime version may meet a program that asks the
// platform for other things; the divergence then names both versions.
TEST_F(JournalSession, ADivergenceNamesTheRuntimeThatRecordedAnotherVersionsJournal) {
    Record(3);
    std::ifstream in(journal_, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Makes sure that the four length bytes at offsets 12 to 15 are there before they are copied
    // out.
    ASSERT_GT(file.size(), 16u);
    std::uint32_t body = 0;
    std::memcpy(&body, file.data() + 12, 4);  // little-endian, as the format
    JournalHeader header;
    MemoryJournalSource source(file.data(), file.size());
    JournalReader reader(source);
    ASSERT_TRUE(reader.ReadHeader(header));
    header.runtime_version = "0.9.0";
    // The header is encoded anew rather than edited in place, so that its length and the check on
    // its body fit the changed version; a changed byte alone would be refused as a corrupt header.
    Bytes patched = EncodeJournalHeader(header);
    // Keeps the recorded chunks untouched. They start after 16 fixed bytes, the body and the 4
    // bytes behind it, so a body of 100 bytes puts them at offset 120. The old length is used here
    // because the new header may be longer or shorter.
    patched.insert(patched.end(), file.begin() + 16 + body + 4, file.end());
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before StartReplay opens it.
    std::ofstream(journal_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(patched.data()),
               static_cast<std::streamsize>(patched.size()));

    CloseJournal();
    testing::ProgramEndCapture end;
    ::testing::internal::CaptureStdout();
    std::ostringstream out;
    const int status = end.Run([&] {
        StartReplay(RtString(journal_.c_str()), 0.0);
        // PlayFrame never asks for HasMouse, so the replay differs from the journal at its very
        // first question.
        platform::CurrentInput().HasMouse();
        for (int frame = 0; frame < 3; ++frame) PlayFrame(out, frame, 10);
    });
    EXPECT_EQ(status, 3);
    // The text stops before this runtime's own version, so the test need not change with each
    // release.
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::HasSubstr("; recorded with runtime 0.9.0, this is runtime "));
}

}  // namespace
}  // namespace tessary
