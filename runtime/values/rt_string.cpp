// SPDX-License-Identifier: Zlib
// RtString storage: the growth policy, construction, assignment, appending and
// the in-place edits. Text operations that build new strings are in
// text_ops.cpp; comparisons in text_compare.cpp.
#include "runtime/values/rt_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "runtime/values/number_text.h"

namespace tessary {

// Manages the buffer behind RtString: a string starts on one static zero-filled block and moves to
// a malloc block once Reserve needs room. capacity_ doubles as the ownership flag, since 0 means
// data_ is the shared block, which must be neither written nor freed. Code that adds bytes calls
// Reserve first, then copies, and ends with the terminator and length_ in step. Reserve itself
// leaves length_ alone, so its callers must set it. The number overloads format their value and
// then take the text path, and operator+ copies its left side and appends the right.
alignas(4) const char kRtStringEmpty[4] = {0, 0, 0, 0};

namespace {

char* SharedEmpty() noexcept { return const_cast<char*>(kRtStringEmpty); }

// Also called when a length does not fit the 32-bit fields. Because it does not return, callers of
// Reserve can use data_ without checking for failure.
[[noreturn]] void OutOfStringMemory() {
    std::fputs("RtString: out of memory\n", stderr);
    std::abort();
}

}  // namespace

// Delegating to the default constructor first gives valid empty fields, which Reserve reads and
// the early return leaves in place. Copying by length_ keeps inner zero bytes, and the new
// capacity follows the length, not the other string's capacity.
RtString::RtString(const RtString& other) : RtString() {
    if (other.length_ == 0) return;
    Reserve(other.length_, false);
    std::memcpy(data_, other.data_, other.length_);
    data_[other.length_] = 0;
    length_ = other.length_;
}

RtString::RtString(RtString&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_), length_(other.length_) {
    // The source must let go of the block, or both destructors would free it.
    other.data_ = SharedEmpty();
    other.capacity_ = 0;
    other.length_ = 0;
}

RtString::RtString(const char* text) : RtString() {
    const std::size_t n = text ? std::strlen(text) : 0;
    if (n == 0) return;
    // Tested before the cast: a narrowed length would reserve too little for the n + 1 bytes
    // copied below.
    if (n >= UINT32_MAX) OutOfStringMemory();
    Reserve(static_cast<std::uint32_t>(n), false);
    std::memcpy(data_, text, n + 1);
    length_ = static_cast<std::uint32_t>(n);
}

RtString::RtString(const wchar_t* text) : RtString() {
    if (!text || *text == 0) return;
    // Measure the converted text first so that multibyte output can never
    // run past the buffer; text the locale cannot convert gives the empty string.
    const std::size_t needed = std::wcstombs(nullptr, text, 0);
    if (needed == static_cast<std::size_t>(-1) || needed == 0) return;
    if (needed >= UINT32_MAX) OutOfStringMemory();
    Reserve(static_cast<std::uint32_t>(needed), false);
    std::wcstombs(data_, text, needed + 1);
    data_[needed] = 0;
    length_ = static_cast<std::uint32_t>(needed);
}

RtString::RtString(int value) : RtString(FormatInt(value)) {}
RtString::RtString(std::int64_t value) : RtString(FormatInt64(value)) {}
RtString::RtString(float value) : RtString(FormatReal(static_cast<double>(value))) {}
RtString::RtString(double value) : RtString(FormatReal(value)) {}

RtString::~RtString() { Reset(); }

RtString& RtString::operator=(const RtString& other) {
    Assign(other);
    return *this;
}

RtString& RtString::operator=(RtString&& other) noexcept {
    // Without this test, moving a string onto itself would free its text in Reset. Otherwise Reset
    // leaves this string empty, so the swap hands that empty state to the other.
    if (this != &other) {
        Reset();
        Swap(other);
    }
    return *this;
}

RtString& RtString::operator=(const char* text) {
    Assign(text);
    return *this;
}

void RtString::Reset() noexcept {
    if (capacity_ != 0) std::free(data_);
    data_ = SharedEmpty();
    capacity_ = 0;
    length_ = 0;
}

void RtString::Reserve(std::uint32_t n, bool keep) {
    // Computed in 64 bits, because n + 1 would wrap to 0 for the largest n.
    const std::uint64_t needed = static_cast<std::uint64_t>(n) + 1;
    if (n == 0 || capacity_ >= needed) return;
    // Smallest multiple of 16 strictly above n + 1: at most one reallocation
    // per 16 appended characters.
    const std::uint64_t new_capacity = (needed & ~std::uint64_t{15}) + 16;
    // For n = 14, needed is 15 and the block gets 16 bytes; for n = 15, needed is 16 and it gets
    // 32.
    if (new_capacity > UINT32_MAX) OutOfStringMemory();
    char* block = static_cast<char*>(std::malloc(new_capacity));
    if (!block) OutOfStringMemory();
    // The copy goes by length_, so inner zero bytes survive growth. The old block is freed only
    // after this copy.
    if (keep && length_ > 0) {
        std::memcpy(block, data_, length_);
        block[length_] = 0;
    } else {
        // Text is dropped here but length_ keeps its old value, so a caller passing keep = false
        // has to store the new length itself.
        std::memset(block, 0, 4);
    }
    if (capacity_ != 0) std::free(data_);
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(new_capacity);
}

char* RtString::WritableBuffer(std::uint32_t n) {
    // Even a request for no characters gets a real block: the writer stores at
    // least a terminator, and the shared empty buffer must never be written.
    Reserve(n == 0 && capacity_ == 0 ? 1 : n, true);
    return data_;
}

void RtString::RecountLength() noexcept {
    length_ = 0;
    if (capacity_ == 0 || data_[0] == 0) return;
    while (length_ < capacity_ && data_[length_] != 0) ++length_;
    // No terminator was found, so the last byte is given up for one: 16 filled bytes in a block of
    // 16 become a text of length 15.
    if (length_ == capacity_) {
        data_[capacity_ - 1] = 0;
        length_ = capacity_ - 1;
    }
}

void RtString::Assign(const RtString& source) {
    // Equal pointers mean either the same object or two strings on the shared block, both empty.
    if (data_ == source.data_) return;
    if (source.length_ == 0) {
        // The block is kept for reuse; with capacity 0 there is nothing to write, as the text is
        // already empty.
        if (capacity_ != 0) data_[0] = 0;
        length_ = 0;
        return;
    }
    Reserve(source.length_, false);
    std::memcpy(data_, source.data_, source.length_ + 1);
    length_ = source.length_;
}

void RtString::Assign(const char* text) {
    // The copy is complete before the old buffer goes, so text may point into this string. After
    // the swap the temporary's destructor frees the old block.
    RtString temporary(text);
    Swap(temporary);
}

RtString& RtString::Append(const RtString& source) {
    if (source.length_ == 0) return *this;
    // Subtracting from the limit avoids a 32-bit sum that could wrap and pass the test.
    if (source.length_ >= UINT32_MAX - length_) OutOfStringMemory();
    Reserve(length_ + source.length_, true);
    // Read after the reserve: appending a string to itself doubles it.
    const std::uint32_t n = source.length_;
    std::memcpy(data_ + length_, source.data_, n);
    length_ += n;
    data_[length_] = 0;
    return *this;
}

RtString& RtString::Append(const char* text) {
    const std::size_t n = text ? std::strlen(text) : 0;
    if (n == 0) return *this;
    if (n >= UINT32_MAX - length_) OutOfStringMemory();
    // The text may lie inside this string's own buffer, which the reserve
    // can free: remember it as an offset.
    const bool inside = capacity_ != 0 && text >= data_ && text < data_ + capacity_;
    const std::size_t offset = inside ? static_cast<std::size_t>(text - data_) : 0;
    Reserve(length_ + static_cast<std::uint32_t>(n), true);
    // Appending from data_ + 2 of "abcd" stores offset 2 and n = 2, giving "abcdcd" even if the
    // block moved.
    if (inside) text = data_ + offset;
    std::memmove(data_ + length_, text, n);
    length_ += static_cast<std::uint32_t>(n);
    data_[length_] = 0;
    return *this;
}

RtString& RtString::AppendBytes(const char* bytes, std::uint32_t n) {
    if (n == 0) return *this;
    if (n >= UINT32_MAX - length_) OutOfStringMemory();
    Reserve(length_ + n, true);
    std::memcpy(data_ + length_, bytes, n);
    length_ += n;
    data_[length_] = 0;
    return *this;
}

RtString& RtString::AppendChar(char c) {
    if (length_ + 1 >= UINT32_MAX) OutOfStringMemory();
    Reserve(length_ + 1, true);
    // A zero byte counts like any other and lengthens the text.
    data_[length_++] = c;
    data_[length_] = 0;
    return *this;
}

RtString& RtString::Append(int value) { return Append(FormatInt(value)); }
RtString& RtString::Append(std::int64_t value) { return Append(FormatInt64(value)); }
RtString& RtString::Append(float value) { return Append(FormatReal(static_cast<double>(value))); }
RtString& RtString::Append(double value) { return Append(FormatReal(value)); }

void RtString::Truncate(int n) noexcept {
    // An empty string always returns here, so the shared block is not written. For "abcdef", n = 2
    // leaves "ab" and n = 6 changes nothing; the capacity stays.
    if (n < 0 || static_cast<std::uint32_t>(n) >= length_) return;
    data_[n] = 0;
    length_ = static_cast<std::uint32_t>(n);
}

// Only the ASCII letters change, whatever locale the process runs in.
void RtString::ToUpperInPlace() noexcept {
    for (std::uint32_t i = 0; i < length_; ++i)
        if (data_[i] >= 'a' && data_[i] <= 'z') data_[i] = static_cast<char>(data_[i] - 'a' + 'A');
}

void RtString::ToLowerInPlace() noexcept {
    for (std::uint32_t i = 0; i < length_; ++i)
        if (data_[i] >= 'A' && data_[i] <= 'Z') data_[i] = static_cast<char>(data_[i] - 'A' + 'a');
}

void RtString::StripTrailingControls() noexcept {
    // The unsigned cast matters where char is signed: bytes from 128 up would be negative and be
    // stripped too. "ab\r\n" becomes "ab".
    while (length_ > 0 && static_cast<unsigned char>(data_[length_ - 1]) <= 31)
        data_[--length_] = 0;
}

void RtString::Swap(RtString& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    std::swap(length_, other.length_);
}

RtString operator+(const RtString& a, const RtString& b) {
    RtString r(a);
    r.Append(b);
    return r;
}
RtString operator+(const RtString& a, const char* b) {
    RtString r(a);
    r.Append(b);
    return r;
}
// A null left side becomes the empty text, so the result is just b.
RtString operator+(const char* a, const RtString& b) {
    RtString r(a);
    r.Append(b);
    return r;
}
RtString operator+(const RtString& a, int b) {
    RtString r(a);
    r.Append(b);
    return r;
}
RtString operator+(const RtString& a, std::int64_t b) {
    RtString r(a);
    r.Append(b);
    return r;
}
RtString operator+(const RtString& a, float b) {
    RtString r(a);
    r.Append(b);
    return r;
}
RtString operator+(const RtString& a, double b) {
    RtString r(a);
    r.Append(b);
    return r;
}
// The number is formatted before anything is appended, so 3 + RtString("x") gives "3x".
RtString operator+(int a, const RtString& b) {
    RtString r(a);
    r.Append(b);
    return r;
}
RtString operator+(std::int64_t a, const RtString& b) {
    RtString r(a);
    r.Append(b);
    return r;
}
RtString operator+(float a, const RtString& b) {
    RtString r(a);
    r.Append(b);
    return r;
}
RtString operator+(double a, const RtString& b) {
    RtString r(a);
    r.Append(b);
    return r;
}

}  // namespace tessary
