// Text operations that build new strings from RtStrings: substrings, the
// Boyer-Moore-Horspool search behind Find/FindLast/ReplaceAll, case copies,
// trimming and character codes.
#include <cstring>

#include "runtime/values/rt_string.h"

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
    const int hit = SearchBytes(s + start, length - static_cast<std::uint32_t>(start), needle, needle_length);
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
    for (std::uint32_t i = 0; i < n; ++i) out.AppendChar(s[i]);
    return out;
}

}  // namespace

int SearchBytes(const char* haystack, std::uint32_t haystack_length, const char* needle,
                std::uint32_t needle_length) noexcept {
    if (needle_length == 0 || needle_length > haystack_length) return -1;
    if (needle_length == haystack_length)
        return std::memcmp(haystack, needle, needle_length) == 0 ? 0 : -1;
    std::uint32_t shift[256];
    for (auto& s : shift) s = needle_length;
    for (std::uint32_t i = 0; i + 1 < needle_length; ++i)
        shift[static_cast<unsigned char>(needle[i])] = needle_length - 1 - i;
    const std::uint32_t last = needle_length - 1;
    for (std::uint32_t pos = 0; pos <= haystack_length - needle_length;) {
        std::uint32_t j = last;
        while (haystack[pos + j] == needle[j]) {
            if (j == 0) return static_cast<int>(pos);
            --j;
        }
        pos += shift[static_cast<unsigned char>(haystack[pos + last])];
    }
    return -1;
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

RtString ReplaceAll(const RtString& s, const RtString& search, const RtString& replacement) {
    RtString copy(s);
    const std::uint32_t n = search.Length();
    const std::uint32_t m = replacement.Length();
    std::uint32_t p = 0;
    while (n != 0 && p < copy.Length()) {
        const int found = SearchBytes(copy.CStr() + p, copy.Length() - p, search.CStr(), n);
        if (found < 0) break;
        const std::uint32_t h = p + static_cast<std::uint32_t>(found);
        if (n == m) {
            // Same length: overwrite in place, no new buffer.
            char* bytes = copy.WritableBuffer(copy.Length());
            std::memcpy(bytes + h, replacement.CStr(), m);
        } else {
            RtString next = Bytes(copy.CStr(), h);
            next.Reserve(copy.Length() - n + m, true);
            next.Append(replacement);
            next.Append(Bytes(copy.CStr() + h + n, copy.Length() - h - n));
            copy.Swap(next);
        }
        // Resume behind the replacement so it is never replaced again.
        p = h + m;
    }
    return copy;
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
