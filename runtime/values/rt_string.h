// SPDX-License-Identifier: Zlib
// RtString: the runtime's owning byte string (one byte per character, explicit
// length, always zero-terminated) and the text operations built on it.
// Empty strings share one static zero-filled block, so they cost no allocation.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

namespace tessary {

// The one zero-filled block every empty string points at; never written.
extern const char kRtStringEmpty[4];

// The runtime's text: a byte string that owns its buffer and copies on assignment.
class RtString {
public:
    // The empty text; constexpr, so that global strings are valid before any
    // constructor runs.
    constexpr RtString() noexcept
        : data_(const_cast<char*>(kRtStringEmpty)), capacity_(0), length_(0) {}
    // A copy of the other text.
    RtString(const RtString& other);
    // Takes the other text's buffer; the other becomes empty.
    RtString(RtString&& other) noexcept;
    // A copy of the zero-terminated text; null gives the empty text.
    RtString(const char* text);
    // The wide text converted to bytes by the current locale.
    explicit RtString(const wchar_t* text);
    // Numbers become text by the rules of the number formatters (FormatInt,
    // FormatInt64, FormatReal); explicit so that a number never silently
    // turns into text in overload resolution.
    // @{
    explicit RtString(int value);
    explicit RtString(std::int64_t value);
    explicit RtString(float value);
    explicit RtString(double value);
    // @}
    ~RtString();

    // Makes this text a copy of the other one.
    RtString& operator=(const RtString& other);
    // Takes the other text's buffer.
    RtString& operator=(RtString&& other) noexcept;
    // Makes this text a copy of the zero-terminated text (null: empty).
    RtString& operator=(const char* text);

    // Frees the buffer (unless shared) and becomes the empty string.
    void Reset() noexcept;
    // Guarantees room for n characters plus terminator; keep preserves the text.
    void Reserve(std::uint32_t n, bool keep = true);
    // Room for n characters plus terminator, for a writer that fills the
    // buffer directly; call RecountLength() afterwards.
    char* WritableBuffer(std::uint32_t n);
    // Sets the length from the terminator a writer left in the buffer, at most the
    // capacity.
    void RecountLength() noexcept;

    // The number of bytes, the terminator not counted.
    std::uint32_t Length() const noexcept { return length_; }
    // Bytes the buffer holds without growing, the terminator not counted.
    std::uint32_t Capacity() const noexcept { return capacity_; }
    // The bytes, always zero-terminated; valid until the text changes.
    const char* CStr() const noexcept { return data_; }
    // Standard-library style spellings of Length and CStr.
    // @{
    std::uint32_t length() const noexcept { return length_; }
    const char* c_str() const noexcept { return data_; }
    const char* data() const noexcept { return data_; }
    // @}
    // True for the empty text.
    bool Empty() const noexcept { return length_ == 0; }
    // The byte at index i; i = Length() gives the terminator, beyond is not allowed.
    char operator[](std::uint32_t i) const noexcept { return data_[i]; }

    // Makes this text a copy of the source (self-assignment does nothing).
    void Assign(const RtString& source);
    // Makes this text a copy of the zero-terminated text.
    void Assign(const char* text);
    // Appends the source (a text may be appended to itself); returns this text.
    RtString& Append(const RtString& source);
    // Appends the zero-terminated text (null or empty: nothing); returns this text.
    RtString& Append(const char* text);
    // Appends one byte; returns this text.
    RtString& AppendChar(char c);
    // n raw bytes, zero bytes included; the bytes must not lie in this string.
    RtString& AppendBytes(const char* bytes, std::uint32_t n);
    // Appends the number as text (FormatInt, FormatInt64, FormatReal); returns this
    // text.
    // @{
    RtString& Append(int value);
    RtString& Append(std::int64_t value);
    RtString& Append(float value);
    RtString& Append(double value);
    // @}
    // Append.
    // @{
    RtString& operator+=(const RtString& source) { return Append(source); }
    RtString& operator+=(const char* text) { return Append(text); }
    // @}
    // Cuts the text to its first n bytes; nothing when n is negative or not below
    // Length().
    void Truncate(int n) noexcept;

    // Makes the ASCII letters a-z capitals.
    void ToUpperInPlace() noexcept;
    // Makes the ASCII letters A-Z small.
    void ToLowerInPlace() noexcept;
    // Drops the control bytes (0 ... 31) at the end.
    void StripTrailingControls() noexcept;

    // Exchanges the two texts' buffers.
    void Swap(RtString& other) noexcept;

private:
    char* data_;
    std::uint32_t capacity_;
    std::uint32_t length_;
};

// Concatenation: a copy of the left side followed by the right side. Every
// pairing with at least one text side exists, except a plain literal with a
// number, which the language keeps for itself:
//
//     "LIVES:" + lives      // pointer arithmetic: "ES:" for 3, past the text from 7 on
//     "SCORE:" + score      // with a double score: does not compile
//     "LIVES:"_rt + lives   // "LIVES:3": the literal is an RtString first
//     "SCORE:"_rt + score   // "SCORE:1500"
//
// RtString("LIVES:") + lives works too, and so does any chain that starts
// with an RtString: line + " / " + lives. The build compiles the game and the
// examples with clang's -Werror=string-plus-int (the string_plus_int test),
// so the first form is refused there; game code built elsewhere gets no
// warning from GCC.
// @{
RtString operator+(const RtString& a, const RtString& b);
RtString operator+(const RtString& a, const char* b);
RtString operator+(const char* a, const RtString& b);
RtString operator+(const RtString& a, int b);
RtString operator+(const RtString& a, std::int64_t b);
RtString operator+(const RtString& a, float b);
RtString operator+(const RtString& a, double b);
RtString operator+(int a, const RtString& b);
RtString operator+(std::int64_t a, const RtString& b);
RtString operator+(float a, const RtString& b);
RtString operator+(double a, const RtString& b);
// @}

// "SCORE:"_rt + score: a literal as an RtString, so that numbers can follow it.
inline RtString operator""_rt(const char* text, std::size_t) { return RtString(text); }

// Equality: same length and same bytes (inner zero bytes included).
// @{
bool operator==(const RtString& a, const RtString& b) noexcept;
bool operator==(const RtString& a, const char* b) noexcept;
// @}
// Ordering: strcmp on the two buffers (stops at the first zero byte).
// @{
std::strong_ordering operator<=>(const RtString& a, const RtString& b) noexcept;
std::strong_ordering operator<=>(const RtString& a, const char* b) noexcept;
// @}

// Text against a number: the text is parsed as the number's kind and the two
// numbers are compared (a float is widened to double).
// @{
bool operator==(const RtString& a, int b) noexcept;
bool operator==(const RtString& a, std::int64_t b) noexcept;
bool operator==(const RtString& a, double b) noexcept;
bool operator==(const RtString& a, float b) noexcept;
std::strong_ordering operator<=>(const RtString& a, int b) noexcept;
std::strong_ordering operator<=>(const RtString& a, std::int64_t b) noexcept;
std::partial_ordering operator<=>(const RtString& a, double b) noexcept;
std::partial_ordering operator<=>(const RtString& a, float b) noexcept;
// @}

// Three-way compares: strcmp result for two texts; -1, 0 or 1 against a number.
// @{
int CompareText(const char* a, const char* b) noexcept;
int CompareText(const RtString& a, int b) noexcept;
int CompareText(const RtString& a, double b) noexcept;
// @}

// Text operations; each returns a new string.
//
// The `count` bytes from `start` (a negative count: to the end); empty when start
// is outside the text or count is below 1.
RtString Substring(const RtString& s, int start, int count);
// The lowest index at or after `start` where the needle occurs; -1 when it does
// not, for an empty needle and for a start at or past the end.
// @{
int Find(const char* s, const char* needle, int start = 0) noexcept;
int Find(const RtString& s, const RtString& needle, int start = 0) noexcept;
// @}
// The highest index at or before `start` (negative: from the end) where the
// needle occurs; -1 when it does not.
// @{
int FindLast(const char* s, const char* needle, int start = -1) noexcept;
int FindLast(const RtString& s, const RtString& needle, int start = -1) noexcept;
// @}
// Every occurrence of `search` replaced, left to right; an empty search changes
// nothing.
RtString ReplaceAll(const RtString& s, const RtString& search, const RtString& replacement);
// A copy with the ASCII letters a-z made capitals.
RtString UpperCopy(const RtString& s);
// A copy with the ASCII letters A-Z made small.
RtString LowerCopy(const RtString& s);
// A copy without the leading bytes that occur in `set`.
RtString TrimLeftSet(const RtString& s, const char* set);
// A copy without the trailing bytes that occur in `set`.
RtString TrimRightSet(const RtString& s, const char* set);
// The unsigned byte at `pos`; 0 outside the text.
int CharCodeAt(const RtString& s, int pos) noexcept;
// The first byte; 0 for the empty text.
int CharCodeAt(const RtString& s) noexcept;
// A one-byte text of the code's low 8 bits (code 0 gives a text of length 1).
RtString FromCharCode(int code);
// The first byte of `text` that occurs in `set`; null when there is none.
const char* FindFirstOf(const char* text, const char* set) noexcept;
// The first byte of `text` that does not occur in `set`; null when there is none.
const char* FindFirstNotOf(const char* text, const char* set) noexcept;

}  // namespace tessary
