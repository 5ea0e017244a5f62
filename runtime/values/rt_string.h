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

class RtString {
public:
    // constexpr, so that global strings are valid before any constructor runs.
    constexpr RtString() noexcept
        : data_(const_cast<char*>(kRtStringEmpty)), capacity_(0), length_(0) {}
    RtString(const RtString& other);
    RtString(RtString&& other) noexcept;
    RtString(const char* text);
    explicit RtString(const wchar_t* text);
    // Numbers become text by the rules of the number formatters (FormatInt,
    // FormatInt64, FormatReal); explicit so that a number never silently
    // turns into text in overload resolution.
    explicit RtString(int value);
    explicit RtString(std::int64_t value);
    explicit RtString(float value);
    explicit RtString(double value);
    ~RtString();

    RtString& operator=(const RtString& other);
    RtString& operator=(RtString&& other) noexcept;
    RtString& operator=(const char* text);

    // Frees the buffer (unless shared) and becomes the empty string.
    void Reset() noexcept;
    // Guarantees room for n characters plus terminator; keep preserves the text.
    void Reserve(std::uint32_t n, bool keep = true);
    // Room for n characters plus terminator, for a writer that fills the
    // buffer directly; call RecountLength() afterwards.
    char* WritableBuffer(std::uint32_t n);
    void RecountLength() noexcept;

    std::uint32_t Length() const noexcept { return length_; }
    std::uint32_t Capacity() const noexcept { return capacity_; }
    const char* CStr() const noexcept { return data_; }
    // Standard-library style spellings of the same accessors.
    std::uint32_t length() const noexcept { return length_; }
    const char* c_str() const noexcept { return data_; }
    const char* data() const noexcept { return data_; }
    bool Empty() const noexcept { return length_ == 0; }
    char operator[](std::uint32_t i) const noexcept { return data_[i]; }

    void Assign(const RtString& source);
    void Assign(const char* text);
    RtString& Append(const RtString& source);
    RtString& Append(const char* text);
    RtString& AppendChar(char c);
    // n raw bytes, zero bytes included; the bytes must not lie in this string.
    RtString& AppendBytes(const char* bytes, std::uint32_t n);
    RtString& Append(int value);
    RtString& Append(std::int64_t value);
    RtString& Append(float value);
    RtString& Append(double value);
    RtString& operator+=(const RtString& source) { return Append(source); }
    RtString& operator+=(const char* text) { return Append(text); }
    void Truncate(int n) noexcept;

    void ToUpperInPlace() noexcept;
    void ToLowerInPlace() noexcept;
    void StripTrailingControls() noexcept;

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

// "SCORE:"_rt + score: a literal as an RtString, so that numbers can follow it.
inline RtString operator""_rt(const char* text, std::size_t) { return RtString(text); }

// Equality: same length and same bytes (inner zero bytes included).
bool operator==(const RtString& a, const RtString& b) noexcept;
bool operator==(const RtString& a, const char* b) noexcept;
// Ordering: strcmp on the two buffers (stops at the first zero byte).
std::strong_ordering operator<=>(const RtString& a, const RtString& b) noexcept;
std::strong_ordering operator<=>(const RtString& a, const char* b) noexcept;

// Text against a number: the text is parsed as the number's kind and the two
// numbers are compared (a float is widened to double).
bool operator==(const RtString& a, int b) noexcept;
bool operator==(const RtString& a, std::int64_t b) noexcept;
bool operator==(const RtString& a, double b) noexcept;
bool operator==(const RtString& a, float b) noexcept;
std::strong_ordering operator<=>(const RtString& a, int b) noexcept;
std::strong_ordering operator<=>(const RtString& a, std::int64_t b) noexcept;
std::partial_ordering operator<=>(const RtString& a, double b) noexcept;
std::partial_ordering operator<=>(const RtString& a, float b) noexcept;

// Three-way compares: strcmp result for two texts; -1, 0 or 1 against a number.
int CompareText(const char* a, const char* b) noexcept;
int CompareText(const RtString& a, int b) noexcept;
int CompareText(const RtString& a, double b) noexcept;

// Text operations; each returns a new string.
RtString Substring(const RtString& s, int start, int count);
int Find(const char* s, const char* needle, int start = 0) noexcept;
int Find(const RtString& s, const RtString& needle, int start = 0) noexcept;
int FindLast(const char* s, const char* needle, int start = -1) noexcept;
int FindLast(const RtString& s, const RtString& needle, int start = -1) noexcept;
RtString ReplaceAll(const RtString& s, const RtString& search, const RtString& replacement);
RtString UpperCopy(const RtString& s);
RtString LowerCopy(const RtString& s);
RtString TrimLeftSet(const RtString& s, const char* set);
RtString TrimRightSet(const RtString& s, const char* set);
int CharCodeAt(const RtString& s, int pos) noexcept;
int CharCodeAt(const RtString& s) noexcept;
RtString FromCharCode(int code);
const char* FindFirstOf(const char* text, const char* set) noexcept;
const char* FindFirstNotOf(const char* text, const char* set) noexcept;

}  // namespace tessary
