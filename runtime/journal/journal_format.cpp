// SPDX-License-Identifier: Zlib
// Encoding and checked decoding of session journals (see journal_format.h).
#include "runtime/journal/journal_format.h"

#include "runtime/platform/deflate.h"
#include "runtime/platform/platform.h"

#include <array>
#include <cstring>
#include <limits>

namespace tessary {

namespace {

// The 32-bit limits are held as 64-bit values so that a decoded number is compared at full width,
// before anything narrows it to an int.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Both ends are inclusive: JournalReader::Next refuses a number only when it is below min or above
// max.
struct Range {
    std::int64_t min, max;
};
constexpr Range kAny{kInt64Min, kInt64Max};
constexpr Range kInt{kInt32Min, kInt32Max};
constexpr Range kBool{0, 1};

// The kinds of data that can follow a record's numbers. Next has one case for each, so a new kind
// needs its decoding added there as well as its use in LayoutOf.
enum class Extra { kNone, kFixed, kKeyPairs, kGuid, kJoystickState, kText, kBlob };

// What follows a tag: its numbers with their allowed ranges, then its extra bytes.
struct Layout {
    // Null marks a byte that is no known tag. Next relies on this to reject it, so every real tag
    // needs a name.
    const char* name = nullptr;
    int count = 0;
    // Only the first `count` entries are looked at. An entry left out of an initializer is {0, 0},
    // which would accept nothing but zero.
    std::array<Range, 4> ranges{};
    Extra extra = Extra::kNone;
};

// The table that makes records readable without a length of their own: Next takes from it how many
// numbers follow a tag and which extra bytes come after them. Changing an entry changes the
// format, because a wrong count makes the reader take the next record's tag for data.
Layout LayoutOf(JournalTag tag) {
    using T = JournalTag;
    switch (tag) {
        case T::kFrame:
            return {"frame end"};
        case T::kFrameDraws:
            return {"frame end", 0, {}, Extra::kBlob};
        case T::kEnd:
            return {"journal end", 1, {Range{0, kInt64Max}}};
        case T::kFrequency:
            return {"PerformanceFrequency", 1, {Range{0, kInt64Max}}};
        case T::kCounter:
            return {"PerformanceCounter", 1, {kAny}};
        case T::kMonotonic:
            return {"MonotonicMs", 1, {Range{-(1LL << 32), 1LL << 32}}};
        case T::kDesktopMode:
            return {"DesktopMode", 3, {kInt, kInt, kInt}};
        case T::kWindowSize:
            return {"WindowSize", 2, {kInt, kInt}};
        case T::kWindowPosition:
            return {"WindowPosition", 2, {kInt, kInt}};
        case T::kUsableBounds:
            return {"UsableBounds", 4, {kInt, kInt, kInt, kInt}};
        case T::kWindowBorders:
            return {"WindowBorders", 4, {kInt, kInt, kInt, kInt}};
        case T::kEnterFullscreen:
            return {"EnterFullscreen", 1, {kBool}};
        case T::kWindowHasFocus:
            return {"WindowHasFocus", 1, {kBool}};
        case T::kHasSwapControl:
            return {"HasSwapControl", 1, {kBool}};
        case T::kPollEvent:
            // The upper bound follows the last event type, so adding types before kOther widens
            // the accepted range by itself. An empty poll has its own tag, kPollNone, and carries
            // no numbers.
            return {
                "PollEvent",
                3,
                {Range{0, static_cast<int>(platform::EventType::kOther)}, Range{-128, 127}, kInt}};
        case T::kPollNone:
            return {"PollEvent"};
        case T::kInputInit:
            return {"input Init", 1, {kBool}};
        case T::kPumpFocus:
            return {"PumpAndCheckFocus", 1, {kBool}};
        case T::kHasFocus:
            return {"HasFocus", 1, {kBool}};
        case T::kHasKeyboard:
            return {"HasKeyboard", 1, {kBool}};
        case T::kKeyboard:
            return {"KeyboardState", 0, {}, Extra::kKeyPairs};
        case T::kKeyCharacter:
            return {"KeyCharacter", 1, {Range{0, 255}}};
        case T::kLockKeys:
            return {"LockKeys", 1, {Range{0, 31}}};
        case T::kMouseInWindow:
            return {"MouseInWindow", 2, {kInt, kInt}};
        case T::kGlobalMouse:
            return {"GlobalMouseState", 3, {kInt, kInt, kInt}};
        case T::kHasMouse:
            return {"HasMouse", 1, {kBool}};
        case T::kRelativeMode:
            return {"SetRelativeMouseMode", 1, {kBool}};
        case T::kRelativeMouse:
            return {"RelativeMouseState", 3, {kInt, kInt, kInt}};
        case T::kNumJoysticks:
            return {"NumJoysticks", 1, {Range{0, 1024}}};
        case T::kJoystickIdAt:
            return {"JoystickInstanceIdAt", 1, {kInt}};
        case T::kJoystickOpen:
            return {"JoystickOpen", 1, {kBool}};
        case T::kJoystickName:
            return {"JoystickName", 0, {}, Extra::kText};
        case T::kJoystickGuid:
            return {"JoystickGuid", 0, {}, Extra::kGuid};
        case T::kJoystickInstanceId:
            return {"JoystickInstanceId", 1, {kInt}};
        case T::kJoystickRead:
            // The number decides whether state bytes follow: Next reads them for 2 and nothing
            // more for 0 or 1.
            return {"JoystickRead", 1, {Range{0, 2}}, Extra::kJoystickState};
        case T::kJoystickHasRumble:
            return {"JoystickHasRumble", 1, {kBool}};
        case T::kJoystickRumble:
            return {"JoystickRumble", 1, {kBool}};
        case T::kRecordedValue:
            return {"RecordedValue", 0, {}, Extra::kFixed};
        case T::kDeviceAnswer:
            return {"an audio device answer", 1, {kBool}};
        case T::kAudioOpen:
            return {"OpenAudio", 1, {kBool}};
    }
    // Reached when a byte from the journal was cast to a tag that matches no case; the empty
    // layout has a null name.
    return {};
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // The low byte goes first whatever the machine's byte order, which is what GetU32 expects:
    // 0x0C becomes 0C 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    // Each byte is widened before it is shifted; as a plain int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Works out the CRC-32 remainder of every byte value one bit at a time, lowest bit first, so that
// Crc32 needs one lookup per byte. Entry 128 shows the step: seven shifts bring it to 1, and the
// eighth gives 0xEDB88320.
std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// A block of bytes read as header fields, every read bounds-checked.
struct FieldCursor {
    const std::uint8_t* p;
    std::size_t size;
    std::size_t at = 0;
    // Stays false once a read has failed, so ReadHeader can read several fields in a row and check
    // once. Values returned after a failure mean nothing.
    bool ok = true;

    // Reverses JournalEncoder::Number: seven bits per byte, lowest group first, and a clear top
    // bit on the last byte. The lowest bit of the result holds the sign, so 5 decodes to 2 ^ -1 =
    // -3. Running out of bytes, or ten bytes without a last one, clears ok.
    std::int64_t Varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= size) break;
            const std::uint8_t byte = p[at++];
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return static_cast<std::int64_t>(value >> 1) ^
                       -static_cast<std::int64_t>(value & 1);
        }
        ok = false;
        return 0;
    }
    std::string Text() {
        const std::int64_t n = Varint();
        // The length is compared with what is left rather than added to `at`, so a huge value
        // cannot overflow the sum; the sign is checked before the cast, which would turn -1 into
        // an enormous size.
        if (!ok || n < 0 || n > kMaxJournalText || static_cast<std::size_t>(n) > size - at) {
            ok = false;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(p + at), static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
        return text;
    }
};

}  // namespace

const char* JournalTagName(JournalTag tag) {
    const char* name = LayoutOf(tag).name;
    return name != nullptr ? name : "?";
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and then shared; the language guarantees that it is initialized once
    // even when threads arrive together.
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Folds the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
// become 0, 1, 2, 3. For example 300 becomes 600 and is written as D8 04, and -1 takes the single
// byte 01.
void JournalEncoder::Number(std::int64_t value) {
    std::uint64_t v =
        (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
    while (v >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(v));
}

// Always eight bytes, low byte first, where Number would need up to ten for a value that uses its
// high bits.
void JournalEncoder::Fixed(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes no length. The reader must know the size from the layout or from a Number written just
// before, as Text does.
void JournalEncoder::Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void JournalEncoder::Text(const std::string& text) {
    // Longer text is cut, because both readers of text refuse a length above this limit and would
    // reject the journal over it.
    const std::size_t n = std::min<std::size_t>(text.size(), kMaxJournalText);
    Number(static_cast<std::int64_t>(n));
    Raw(text.data(), n);
}

// Builds one self-contained chunk: stored size, unpacked size and checksum, four bytes each, then
// the compressed payload. An empty result means failure: the payload was empty, larger than
// LoadChunk accepts, or could not be compressed.
std::vector<std::uint8_t> EncodeJournalChunk(const std::vector<std::uint8_t>& payload) {
    if (payload.empty() || payload.size() > kMaxChunkBytes) return {};
    // The fastest level: journals compress well at any level, and this runs beside a game.
    std::vector<std::uint8_t> packed;
    if (!platform::DeflateBuffer(payload.data(), payload.size(), packed)) return {};
    const std::size_t stored = packed.size();
    // Twelve bytes are held free for the head, whose size and checksum are known only after
    // compression; the copy below fills them in.
    std::vector<std::uint8_t> out(12);
    out.insert(out.end(), packed.begin(), packed.end());
    std::vector<std::uint8_t> head;
    PutU32(head, static_cast<std::uint32_t>(stored));
    PutU32(head, static_cast<std::uint32_t>(payload.size()));
    // The checksum covers the compressed bytes, so LoadChunk can detect damage before it unpacks
    // anything.
    PutU32(head, Crc32(out.data() + 12, stored));
    std::copy(head.begin(), head.end(), out.begin());
    return out;
}

// Writes the magic, version, flags and body length (16 bytes in all), then the body and its
// checksum. The fields have no tags, so their order must stay the same as in ReadHeader.
std::vector<std::uint8_t> EncodeJournalHeader(const JournalHeader& header) {
    JournalEncoder body;
    body.Text(header.runtime_version);
    body.Text(header.game_name);
    body.Text(header.command_line);
    body.Number(static_cast<std::int64_t>(header.arguments.size()));
    for (const std::string& argument : header.arguments) body.Text(argument);
    body.Number(header.checksum_every);
    std::vector<std::uint8_t> out(kJournalMagic, kJournalMagic + sizeof kJournalMagic);
    PutU16(out, static_cast<std::uint16_t>(header.format_version));
    PutU16(out, header.flags);
    // The length leaves out the four checksum bytes that follow the body; ReadHeader adds them
    // itself.
    PutU32(out, static_cast<std::uint32_t>(body.Bytes().size()));
    out.insert(out.end(), body.Bytes().begin(), body.Bytes().end());
    PutU32(out, Crc32(body.Bytes().data(), body.Bytes().size()));
    return out;
}

// Hands out what is left when less than `n` remains, and 0 at the end, which ReadExactly takes as
// the end of the data.
std::int64_t MemoryJournalSource::Read(void* buffer, std::size_t n) {
    const std::size_t count = std::min(n, size_ - at_);
    if (count > 0) std::memcpy(buffer, data_ + at_, count);
    at_ += count;
    return static_cast<std::int64_t>(count);
}

// Keeps the first error, the one nearest the cause, and returns false so that callers can report
// and leave in one statement. Replacing a message means clearing error_ first.
bool JournalReader::Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
    return false;
}

bool JournalReader::ReadExactly(void* buffer, std::size_t n, bool& at_end) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t got = 0;
    // A source may return fewer bytes than asked for, so reading goes on until the buffer is full,
    // the data ends or an error comes.
    while (got < n) {
        const std::int64_t count = source_.Read(out + got, n - got);
        if (count < 0) return Fail("unreadable");
        if (count == 0) break;
        got += static_cast<std::size_t>(count);
    }
    offset_ += got;
    // Tells data that ended before the first byte from data cut off partway; both fail as
    // "truncated", and callers need the difference.
    at_end = got == 0;
    if (got < n) return Fail("truncated");
    return true;
}

bool JournalReader::ReadHeader(JournalHeader& header) {
    std::uint8_t fixed[16];
    bool at_end = false;
    if (!ReadExactly(fixed, sizeof fixed, at_end)) {
        // ReadExactly has already set a message, and Fail would keep that one instead of the more
        // telling one chosen here.
        error_.clear();
        return Fail(at_end ? "empty" : "not a journal");
    }
    if (std::memcmp(fixed, kJournalMagic, sizeof kJournalMagic) != 0) return Fail("not a journal");
    header.format_version = fixed[8] | fixed[9] << 8;
    header.flags = static_cast<std::uint16_t>(fixed[10] | fixed[11] << 8);
    // Checked before the length and body are used, since another version may lay them out
    // differently.
    if (header.format_version != kJournalFormatVersion) {
        return Fail("of format version " + std::to_string(header.format_version) +
                    "; this runtime reads version " + std::to_string(kJournalFormatVersion));
    }
    const std::uint32_t length = GetU32(fixed + 12);
    // The length has no checksum of its own, so it is limited before it decides how much memory to
    // allocate.
    if (length > kMaxHeaderBytes) return Fail("corrupt (header)");
    std::vector<std::uint8_t> body(length + 4);
    if (!ReadExactly(body.data(), body.size(), at_end)) return false;
    if (Crc32(body.data(), length) != GetU32(body.data() + length)) {
        return Fail("corrupt (header)");
    }
    // The cursor gets the length without the checksum, so no field can read into those last four
    // bytes.
    FieldCursor c{body.data(), length};
    header.runtime_version = c.Text();
    header.game_name = c.Text();
    header.command_line = c.Text();
    const std::int64_t count = c.Varint();
    if (!c.ok || count < 0 || count > 4096) return Fail("corrupt (header)");
    header.arguments.clear();
    for (std::int64_t i = 0; i < count && c.ok; ++i) header.arguments.push_back(c.Text());
    const std::int64_t every = c.Varint();
    // The fields must use up the body exactly; bytes left over mean that writer and reader
    // disagree about its contents.
    if (!c.ok || every < 1 || every > 1000000 || c.at != length) {
        return Fail("corrupt (header)");
    }
    header.checksum_every = static_cast<int>(every);
    return true;
}

// A journal whose writing stopped (a crash, a kill): its last chunk is missing or
// cut off. Only a shortage counts; a read error stays what it is.
bool JournalReader::EndsEarly() {
    // The error is still empty when LoadChunk comes here for a head of zeros, because that read
    // itself succeeded.
    if (error_ != "truncated" && !error_.empty()) return false;
    error_.clear();
    ends_early_ = true;
    return Fail("ends early");
}

// Replaces the current chunk with the next one, checking in order the head, the sizes, the
// checksum of the stored bytes and the unpacking. Next calls it only when the chunk is used up and
// no end record has been seen, so even a file that stops exactly between two chunks counts as
// ending early.
bool JournalReader::LoadChunk() {
    // Taken before the head is read, so that the error names the byte where the damaged chunk
    // begins.
    const std::uint64_t start = offset_;
    std::uint8_t head[12];
    bool at_end = false;
    if (!ReadExactly(head, sizeof head, at_end)) return EndsEarly();
    const std::uint32_t stored = GetU32(head);
    const std::uint32_t length = GetU32(head + 4);
    // Zeros where a chunk should begin: space the file system gave the file before a
    // power cut kept the chunk's bytes from it.
    if (stored == 0 && length == 0 && GetU32(head + 8) == 0) return EndsEarly();
    const std::string corrupt = "corrupt at byte " + std::to_string(start);
    // The checksum covers only the stored bytes, not these sizes, so they are limited before the
    // buffers are resized to them.
    if (stored == 0 || stored > kMaxStoredChunkBytes || length == 0 || length > kMaxChunkBytes) {
        return Fail(corrupt);
    }
    stored_.resize(stored);
    if (!ReadExactly(stored_.data(), stored, at_end)) return EndsEarly();
    if (Crc32(stored_.data(), stored) != GetU32(head + 8)) return Fail(corrupt);
    chunk_.resize(length);
    if (!platform::InflateBuffer(stored_.data(), stored, chunk_.data(), length)) {
        return Fail(corrupt);
    }
    at_ = 0;
    return true;
}

// Decodes like FieldCursor::Varint, but from the current chunk. Reaching its end is an error and
// doesn't load the next chunk, so a record must lie wholly within one chunk.
bool JournalReader::Varint(std::int64_t& value) {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at_ >= chunk_.size()) break;
        const std::uint8_t byte = chunk_[at_++];
        v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            value = static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
            return true;
        }
    }
    return Fail("corrupt record");
}

bool JournalReader::Payload(void* out, std::size_t n) {
    // `at_` never passes the chunk's size, so the subtraction cannot wrap, whereas at_ + n might.
    if (n > chunk_.size() - at_) return Fail("corrupt record");
    // An empty key list has no buffer at all, and memcpy wants one even for 0 bytes.
    if (n == 0) return true;
    std::memcpy(out, chunk_.data() + at_, n);
    at_ += n;
    return true;
}

// Reads one record: the tag, the numbers its layout calls for, then the extra bytes. After any
// failure error_ stays set and each later call returns false at once, so a caller can loop until
// false and then ask why it stopped.
bool JournalReader::Next(JournalRecord& record) {
    if (!error_.empty()) return false;
    if (ended_) {
        std::uint8_t extra = 0;
        bool at_end = false;
        // After the end record both the chunk and the source must be used up, which is tested by
        // trying to read one more byte. A read error leaves at_end false, so it is not taken for a
        // clean end and keeps its own message.
        if (at_ == chunk_.size() && !ReadExactly(&extra, 1, at_end) && at_end) {
            error_.clear();
            clean_end_ = true;
            return Fail("ends here");
        }
        return Fail("corrupt (data after the end)");
    }
    if (at_ >= chunk_.size() && !LoadChunk()) return false;
    // There is at least one byte here, because LoadChunk refuses a chunk whose unpacked length is
    // 0.
    record.tag = static_cast<JournalTag>(chunk_[at_++]);
    const Layout layout = LayoutOf(record.tag);
    if (layout.name == nullptr) return Fail("corrupt record (unknown call)");
    for (int i = 0; i < layout.count; ++i) {
        if (!Varint(record.numbers[i])) return false;
        if (record.numbers[i] < layout.ranges[i].min || record.numbers[i] > layout.ranges[i].max)
            return Fail("corrupt record (value out of range)");
    }
    // Callers may reuse one record, so the previous contents are dropped. The numbers and `fixed`
    // are not reset: only those the tag's layout covers belong to this record.
    record.bytes.clear();
    record.text.clear();
    switch (layout.extra) {
        case Extra::kNone:
            break;
        case Extra::kFixed: {
            std::uint8_t b[8];
            if (!Payload(b, 8)) return false;
            record.fixed = 0;
            // Goes from the last byte to the first because the low byte was written first.
            for (int i = 7; i >= 0; --i) record.fixed = record.fixed << 8 | b[i];
            break;
        }
        case Extra::kKeyPairs: {
            std::int64_t count = 0;
            if (!Varint(count)) return false;
            // The count is of pairs, two bytes each, so the limit of 256 keeps the buffer to 512
            // bytes.
            if (count < 0 || count > 256) return Fail("corrupt record (value out of range)");
            record.bytes.resize(static_cast<std::size_t>(count) * 2);
            if (!Payload(record.bytes.data(), record.bytes.size())) return false;
            break;
        }
        case Extra::kGuid:
            record.bytes.resize(kGuidBytes);
            if (!Payload(record.bytes.data(), kGuidBytes)) return false;
            break;
        case Extra::kJoystickState:
            if (record.numbers[0] == 2) {
                record.bytes.resize(kJoystickStateBytes);
                if (!Payload(record.bytes.data(), kJoystickStateBytes)) return false;
            }
            break;
        case Extra::kBlob: {
            std::int64_t n = 0;
            if (!Varint(n)) return false;
            if (n < 0 || n > kMaxFrameDrawBytes) return Fail("corrupt record (value out of range)");
            record.bytes.resize(static_cast<std::size_t>(n));
            if (!Payload(record.bytes.data(), record.bytes.size())) return false;
            break;
        }
        case Extra::kText: {
            std::int64_t n = 0;
            if (!Varint(n)) return false;
            if (n < 0 || n > kMaxJournalText) return Fail("corrupt record (value out of range)");
            record.text.resize(static_cast<std::size_t>(n));
            if (!Payload(record.text.data(), record.text.size())) return false;
            break;
        }
    }
    // The end record is still handed to the caller as a normal one; the check that nothing follows
    // it happens on the next call.
    if (record.tag == JournalTag::kEnd) ended_ = true;
    return true;
}

}  // namespace tessary
