// SPDX-License-Identifier: Zlib
// The session journal's file format: everything a program read from outside, call
// by call, so that a replay feeds the program the same values in the same order.
//
// All numbers are little-endian. A journal is a header followed by chunks:
//
//   header   8 bytes  magic "TSYJRNL" 0x1A
//            u16      format version (kJournalFormatVersion)
//            u16      flags: bit 0 set when recording began before the window opened
//            u32      length L of the header body (at most kMaxHeaderBytes)
//            L bytes  body: runtime version, game name (the program's file name), the
//                     command line, the argument count and each argument (argv[0]
//                     first), then the checksum interval N; texts are a varint length
//                     and that many bytes
//            u32      CRC-32 of the body
//   chunk    u32      length S of the stored payload, 1 … kMaxStoredChunkBytes
//            u32      length P of the payload, 1 … kMaxChunkBytes
//            u32      CRC-32 of the S stored bytes
//            S bytes  the payload compressed as a zlib stream: P bytes of whole
//                     records; a record never spans two chunks
//
// A record is one tag byte (JournalTag) and the call's answer: numbers are zigzag
// varints (clock readings as the difference from the previous reading of that
// clock), then the tag's fixed bytes. Every frame ends with a frame record: kFrame
// when the frame drew exactly what the frame before drew, else kFrameDraws with the
// frame's draw calls (a varint length and that many bytes: the call count, then each
// call's kind byte, argument count byte and arguments, whole numbers as zigzag
// varints of their difference from the frame before shifted left by one, other
// numbers as the varint 1 and their 8 bytes; then the count of calls past the listed
// 4096 and, when there are any, their 8-byte hash). Drawing counts the draw calls'
// arguments, each frame's clear colour and a hash of the pixels of every image put
// into a slot. The last record is kEnd with the frame count; nothing follows it. A
// journal whose recording process died ends without kEnd (where a chunk begins or
// inside its last chunk) and replays up to its last whole frame.
//
// Version 2 journals every frame's draw calls (version 1 had a checksum every 60
// frames).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessary {

inline constexpr char kJournalMagic[8] = {'T', 'S', 'Y', 'J', 'R', 'N', 'L', 0x1A};
inline constexpr int kJournalFormatVersion = 2;
inline constexpr std::uint16_t kJournalFromStartUp = 1;
inline constexpr std::uint32_t kMaxHeaderBytes = 1u << 20;
inline constexpr std::uint32_t kMaxChunkBytes = 1u << 20;
// zlib's bound for kMaxChunkBytes, rounded up.
inline constexpr std::uint32_t kMaxStoredChunkBytes = kMaxChunkBytes + kMaxChunkBytes / 64 + 64;
inline constexpr int kMaxJournalText = 4096;
inline constexpr int kJoystickStateBytes = 80;
inline constexpr int kGuidBytes = 16;
inline constexpr std::uint32_t kMaxFrameDrawBytes = 512 * 1024;

enum class JournalTag : std::uint8_t {
    kFrame = 1,   // the frame drew what the frame before drew
    kFrameDraws,  // the frame's draw calls
    kEnd,
    kFrequency = 10,
    kCounter,
    kMonotonic,
    kDesktopMode,
    kWindowSize,
    kWindowPosition,
    kUsableBounds,
    kWindowBorders,
    kEnterFullscreen,
    kWindowHasFocus,
    kHasSwapControl,
    kPollEvent,
    kPollNone,  // PollEvent found no event: the common answer, in one byte
    kInputInit = 30,
    kPumpFocus,
    kHasFocus,
    kHasKeyboard,
    kKeyboard,
    kKeyCharacter,
    kLockKeys,
    kMouseInWindow,
    kGlobalMouse,
    kHasMouse,
    kRelativeMode,
    kRelativeMouse,
    kNumJoysticks,
    kJoystickIdAt,
    kJoystickOpen,
    kJoystickName,
    kJoystickGuid,
    kJoystickInstanceId,
    kJoystickRead,
    kJoystickHasRumble,
    kJoystickRumble,
    kRecordedValue,
    kDeviceAnswer,
    kAudioOpen,
};

// The call a tag answers, for messages ("PollEvent"); "?" for no known tag.
const char* JournalTagName(JournalTag tag);

// One decoded record. `numbers` holds the varints in payload order; `fixed` the
// 8-byte value of kRecordedValue; `bytes` the key pairs of kKeyboard (code, state,
// …), the GUID, a joystick state or kFrameDraws's calls; `text` a joystick name.
struct JournalRecord {
    JournalTag tag = JournalTag::kEnd;
    std::int64_t numbers[4] = {};
    std::uint64_t fixed = 0;
    std::vector<std::uint8_t> bytes;
    std::string text;
};

struct JournalHeader {
    int format_version = kJournalFormatVersion;
    std::uint16_t flags = 0;
    std::string runtime_version;
    std::string game_name;
    std::string command_line;
    std::vector<std::string> arguments;
    int checksum_every = 1;  // frames between draw records: every frame
};

// Appends records to a chunk payload.
class JournalEncoder {
public:
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    void Tag(JournalTag tag) { bytes_.push_back(static_cast<std::uint8_t>(tag)); }
    void Number(std::int64_t value);
    void Fixed(std::uint64_t value);
    void Raw(const void* data, std::size_t size);
    void Text(const std::string& text);

private:
    std::vector<std::uint8_t> bytes_;
};

// The header as bytes, magic to CRC.
std::vector<std::uint8_t> EncodeJournalHeader(const JournalHeader& header);

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);
// A chunk as stored: its three header words and the compressed payload. Empty when
// the payload cannot be compressed.
std::vector<std::uint8_t> EncodeJournalChunk(const std::vector<std::uint8_t>& payload);

// Where a reader takes its bytes from: a file or a block of memory.
class JournalSource {
public:
    virtual ~JournalSource() = default;
    // Up to n bytes into buffer; the count read (0 at the end), -1 on error.
    virtual std::int64_t Read(void* buffer, std::size_t n) = 0;
};

class MemoryJournalSource final : public JournalSource {
public:
    MemoryJournalSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::int64_t Read(void* buffer, std::size_t n) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Reads a journal record by record, checking every length, CRC, tag and value
// range. After an error `Error()` says what is wrong in a few words ("truncated",
// "corrupt at byte 123", …) and every later call fails.
class JournalReader {
public:
    explicit JournalReader(JournalSource& source) : source_(source) {}
    bool ReadHeader(JournalHeader& header);
    // The next record; false at an error. After kEnd a further call fails unless
    // the file ends there (AtEnd() then tells the end was clean).
    bool Next(JournalRecord& record);
    bool AtEnd() const { return clean_end_; }
    // After a failed Next: the file ended before its end record, where a chunk begins
    // or inside the last one (the recording process died). What was read is sound.
    bool EndedEarly() const { return ends_early_; }
    const std::string& Error() const { return error_; }
    std::uint64_t Offset() const { return offset_; }

private:
    bool Fail(const std::string& what);
    bool EndsEarly();
    bool ReadExactly(void* buffer, std::size_t n, bool& at_end);
    bool LoadChunk();
    bool Varint(std::int64_t& value);
    bool Payload(void* out, std::size_t n);

    JournalSource& source_;
    std::vector<std::uint8_t> stored_;
    std::vector<std::uint8_t> chunk_;
    std::size_t at_ = 0;
    std::uint64_t offset_ = 0;
    bool ended_ = false;
    bool clean_end_ = false;
    bool ends_early_ = false;
    std::string error_;
};

}  // namespace tessary
