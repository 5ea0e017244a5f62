// SPDX-License-Identifier: Zlib
// Text operations that build new strings from RtStrings: substrings, the
// Boyer-Moore-Horspool search behind Find/FindLast/ReplaceAll, case copies,
// trimming and character codes.
#include <cstring>

#include "runtime/values/rt_string_internal.h"

namespace tessary {

namespace {

bool InSet(const char* set, char c) noexcept {
    if (!set) return false;
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// Shared by the text and RtString forms of Find. A negative start searches
// from the beginning.
int FindIn(const char* s, std::uint32_t length, const char* needle, std::uint32_t needle_length,
           int start) noexcept {
    if (start < 0) start = 0;
    if (needle_length == 0 || static_cast<std::uint32_t>(start) >= length) return -1;
    const int hit =
        SearchBytes(s + start, length - static_cast<std::uint32_t>(start), needle, needle_length);
    return hit < 0 ? -1 : hit + start;
}

int FindLastIn(const char* s, std::uint32_t length, const char* needle, std::uint32_t needle_length,
               int start) noexcept {
    if (start < 0) {
        start = static_cast<int>(length) - static_cast<int>(needle_length);
        if (start < 0) return -1;
    }
    int best = -1;
    int hit = FindIn(s, length, needle, needle_length, 0);
    while (hit >= 0 && hit <= start) {
        best = hit;
        hit = FindIn(s, length, needle, needle_length, hit + 1);
    }
    return best;
}

std::uint32_t TextLength(const char* s) noexcept {
    return s ? static_cast<std::uint32_t>(std::strlen(s)) : 0;
}

RtString Bytes(const char* s, std::uint32_t n) {
    RtString out;
    out.Reserve(n, false);
    out.AppendBytes(s, n);
    return out;
}

}  // namespace

ByteSearch::ByteSearch(const char* needle, std::uint32_t needle_length) noexcept
    : needle_(needle), length_(needle_length) {
    for (auto& s : shift_) s = needle_length;
    for (std::uint32_t i = 0; i + 1 < needle_length; ++i)
        shift_[static_cast<unsigned char>(needle[i])] = needle_length - 1 - i;
}

int ByteSearch::In(const char* haystack, std::uint32_t haystack_length) const noexcept {
    if (length_ == 0 || length_ > haystack_length) return -1;
    if (length_ == haystack_length) return std::memcmp(haystack, needle_, length_) == 0 ? 0 : -1;
    const std::uint32_t last = length_ - 1;
    for (std::uint32_t pos = 0; pos <= haystack_length - length_;) {
        std::uint32_t j = last;
        while (haystack[pos + j] == needle_[j]) {
            if (j == 0) return static_cast<int>(pos);
            --j;
        }
        pos += shift_[static_cast<unsigned char>(haystack[pos + last])];
    }
    return -1;
}

int SearchBytes(const char* haystack, std::uint32_t haystack_length, const char* needle,
                std::uint32_t needle_length) noexcept {
    return ByteSearch(needle, needle_length).In(haystack, haystack_length);
}

RtString Substring(const RtString& s, int start, int count) {
    const std::int64_t length = s.Length();
    std::int64_t n = count < 0 ? length : count;
    if (start + n > length) n = length - start;
    if (n < 1 || start >= length || start < 0) return RtString();
    return Bytes(s.CStr() + start, static_cast<std::uint32_t>(n));
}

int Find(const char* s, const char* needle, int start) noexcept {
    return FindIn(s ? s : "", TextLength(s), needle, TextLength(needle), start);
}

int Find(const RtString& s, const RtString& needle, int start) noexcept {
    return FindIn(s.CStr(), s.Length(), needle.CStr(), needle.Length(), start);
}

int FindLast(const char* s, const char* needle, int start) noexcept {
    return FindLastIn(s ? s : "", TextLength(s), needle, TextLength(needle), start);
}

int FindLast(const RtString& s, const RtString& needle, int start) noexcept {
    return FindLastIn(s.CStr(), s.Length(), needle.CStr(), needle.Length(), start);
}

// Each hit is replaced and the search resumes behind the replacement, so the
// copy after the resume point always holds the source's bytes after the hit:
// the hits are the non-overlapping ones of a left-to-right scan of s itself.
// The result is therefore built in one pass, sized by a first counting scan
// (growth in 16-byte steps would copy the text again for every few hits).
RtString ReplaceAll(const RtString& s, const RtString& search, const RtString& replacement) {
    const std::uint32_t length = s.Length();
    const std::uint32_t n = search.Length();
    const std::uint32_t m = replacement.Length();
    const ByteSearch finder(search.CStr(), n);
    const char* source = s.CStr();
    auto next_hit = [&](std::uint32_t from) -> std::int64_t {
        if (n == 0 || from >= length) return -1;
        const int found = finder.In(source + from, length - from);
        return found < 0 ? -1 : std::int64_t{from} + found;
    };

    std::uint64_t result_length = length;
    for (std::int64_t h = next_hit(0); h >= 0; h = next_hit(static_cast<std::uint32_t>(h) + n))
        result_length = result_length - n + m;

    RtString out;
    // A result too long for any string is left to the appends, which end the
    // program when it overflows.
    if (result_length < UINT32_MAX) out.Reserve(static_cast<std::uint32_t>(result_length), false);
    std::uint32_t from = 0;
    for (std::int64_t h = next_hit(0); h >= 0; h = next_hit(from)) {
        const auto hit = static_cast<std::uint32_t>(h);
        out.AppendBytes(source + from, hit - from);
        out.AppendBytes(replacement.CStr(), m);
        from = hit + n;
    }
    out.AppendBytes(source + from, length - from);
    return out;
}

RtString UpperCopy(const RtString& s) {
    RtString copy(s);
    copy.ToUpperInPlace();
    return copy;
}

RtString LowerCopy(const RtString& s) {
    RtString copy(s);
    copy.ToLowerInPlace();
    return copy;
}

RtString TrimLeftSet(const RtString& s, const char* set) {
    std::uint32_t i = 0;
    while (i < s.Length() && InSet(set, s.CStr()[i])) ++i;
    if (i == s.Length()) return RtString();
    return Bytes(s.CStr() + i, s.Length() - i);
}

RtString TrimRightSet(const RtString& s, const char* set) {
    std::uint32_t n = s.Length();
    while (n > 0 && InSet(set, s.CStr()[n - 1])) --n;
    return Bytes(s.CStr(), n);
}

int CharCodeAt(const RtString& s, int pos) noexcept {
    if (pos < 0 || static_cast<std::uint32_t>(pos) >= s.Length()) return 0;
    return static_cast<unsigned char>(s.CStr()[pos]);
}

int CharCodeAt(const RtString& s) noexcept { return static_cast<unsigned char>(s.CStr()[0]); }

RtString FromCharCode(int code) {
    RtString out;
    out.AppendChar(static_cast<char>(code & 0xFF));
    return out;
}

const char* FindFirstOf(const char* text, const char* set) noexcept {
    if (!text) return nullptr;
    for (; *text; ++text)
        if (InSet(set, *text)) return text;
    return nullptr;
}

const char* FindFirstNotOf(const char* text, const char* set) noexcept {
    if (!text) return nullptr;
    for (; *text; ++text)
        if (!InSet(set, *text)) return text;
    return nullptr;
}

}  // namespace tessary
