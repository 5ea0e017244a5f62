// SPDX-License-Identifier: Zlib
// RtString: growth policy, shared empty buffer, assignment and appending,
// search, text operations and comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "runtime/values/rt_string_internal.h"
#include "runtime/values/values.h"
#include "tests/values/rt_string_printer.h"

using namespace tessary;

namespace {

// Checks RtString from its storage up to its operators. Storage tests compare CStr() addresses and
// Capacity() to tell the shared empty buffer from an owned block, and later groups compare results
// with literal texts or with a reference search or replacement from the standard library. Each
// test builds its own strings, so the order of tests does not matter. Texts with inner zero bytes
// go through this helper, which appends exactly n characters one by one, because a plain literal
// passed as a pointer carries no length and would end at its first zero.
RtString Bytes(const char* s, std::uint32_t n) {
    RtString out;
    for (std::uint32_t i = 0; i < n; ++i) out.AppendChar(s[i]);
    return out;
}

// Global strings are constant-initialised: usable from any other global's
// constructor, whatever the initialisation order.
constinit RtString g_global_text;

}  // namespace

TEST(RtStringStorage, EmptyStringsShareOneStaticBuffer) {
    EXPECT_EQ(g_global_text.CStr(), RtString().CStr());
    RtString a, b("");
    // The cast names the pointer type, since narrow and wide pointers are both accepted and a bare
    // nullptr would not choose between them.
    RtString c(static_cast<const char*>(nullptr));
    EXPECT_EQ(a.Length(), 0u);
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_STREQ(a.CStr(), "");
    EXPECT_EQ(a.CStr(), b.CStr());
    EXPECT_EQ(a.CStr(), c.CStr());
    RtString copy(a);
    EXPECT_EQ(copy.CStr(), a.CStr());
    // Asking for no room must not allocate, so the capacity stays 0.
    a.Reserve(0, false);
    EXPECT_EQ(a.Capacity(), 0u);
}

// The capacity is the first multiple of 16 strictly above n + 1, the extra one being the
// terminator. For n = 14 that is 16, but n = 15 needs exactly 16 bytes and still moves on to 32.
TEST(RtStringStorage, ReserveRoundsToNextMultipleOf16AboveNeed) {
    const struct {
        std::uint32_t n, capacity;
    } cases[] = {{1, 16}, {14, 16}, {15, 32}, {30, 32}, {31, 48}, {100, 112}};
    for (const auto& c : cases) {
        RtString s;
        s.Reserve(c.n, false);
        EXPECT_EQ(s.Capacity(), c.capacity) << "n=" << c.n;
        EXPECT_EQ(s.Length(), 0u);
        EXPECT_STREQ(s.CStr(), "");
    }
}

TEST(RtStringStorage, SingleCharacterAppendsReallocateOncePer16) {
    RtString s;
    s.AppendChar('x');
    EXPECT_EQ(s.Capacity(), 16u);
    int reallocations = 0;
    const char* buffer = s.CStr();
    for (int i = 0; i < 15; ++i) {
        s.AppendChar('x');
        // Growth is noticed by a changed address. From length 1 to 16 exactly one is due, since 16
        // characters and a terminator do not fit in 16 bytes but do fit in 32.
        if (s.CStr() != buffer) ++reallocations, buffer = s.CStr();
    }
    EXPECT_EQ(s.Length(), 16u);
    EXPECT_EQ(reallocations, 1);
    EXPECT_EQ(s.Capacity(), 32u);
    EXPECT_EQ(s, "xxxxxxxxxxxxxxxx");
}

TEST(RtStringStorage, CapacityNeverShrinksAndResetReturnsToSharedBuffer) {
    RtString big("0123456789012345678901234567890");  // 31 characters: capacity 48
    RtString s("0123456789abcdefghij");               // capacity 32
    // Assigning an empty text keeps the owned block and only ends the text at its first byte;
    // Reset below is what gives the block up.
    s.Assign(RtString());
    EXPECT_EQ(s.Capacity(), 32u);
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.CStr()[0], 0);
    s = "ab";
    // The 31 characters need 48 bytes, so the block of 32 has to grow; the one-character
    // assignment after it leaves the 48 in place.
    s.Assign(big);
    EXPECT_EQ(s, big);
    s.Assign(RtString("x"));
    EXPECT_EQ(s.Capacity(), 48u);
    s.Reset();
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_EQ(s.CStr(), RtString().CStr());
}

TEST(RtStringStorage, CopiesAreDeepAndMovesLeaveEmpty) {
    RtString a("hello");
    RtString b(a);
    EXPECT_NE(a.CStr(), b.CStr());
    b.ToUpperInPlace();
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(b, "HELLO");
    RtString c(std::move(b));
    EXPECT_EQ(c, "HELLO");
    // Reading the moved-from string is deliberate: its length must be 0, not merely unspecified.
    EXPECT_EQ(b.Length(), 0u);
    // Self-assignment must not clear the target before its text has been copied, as both are the
    // same object.
    a = a;
    EXPECT_EQ(a, "hello");
}

TEST(RtStringStorage, AppendingToItselfDoubles) {
    RtString s("ab");
    // The 4 characters fit in the 16 bytes already held, so source and target overlap. The first
    // byte copied lands on the old terminator, hence the count has to be fixed before copying.
    s.Append(s);
    EXPECT_EQ(s, "abab");
    // A text inside the string's own buffer survives the reallocation.
    RtString t("0123456789abcd");  // capacity 16
    // The 14 characters plus the 10 from offset 4 make 24, too many for 16 bytes, so the block is
    // replaced while the argument still points into the old one.
    t.Append(t.CStr() + 4);
    EXPECT_EQ(t, "0123456789abcd456789abcd");
}

TEST(RtStringStorage, WritableBufferAndRecountLength) {
    RtString s;
    char* p = s.WritableBuffer(5);
    std::strcpy(p, "abc");
    // Writes through the raw pointer do not touch the stored length, so it has to be recounted
    // before the string is used again.
    s.RecountLength();
    EXPECT_EQ(s.Length(), 3u);
    EXPECT_EQ(s, "abc");
    // A writer that leaves no terminator: the last byte becomes one.
    p = s.WritableBuffer(5);
    // Filling the whole capacity, not just the 5 bytes asked for, leaves no zero anywhere for the
    // recount to find.
    std::memset(p, 'z', s.Capacity());
    s.RecountLength();
    EXPECT_EQ(s.Length(), s.Capacity() - 1);
    EXPECT_EQ(s.CStr()[s.Length()], 0);
    // Even a zero-length request hands out a writable block.
    RtString e;
    // An empty string normally points at the shared buffer, where a write would be seen by other
    // empty strings, so this call has to supply a block of its own.
    e.WritableBuffer(0)[0] = 0;
    e.RecountLength();
    EXPECT_EQ(e.Length(), 0u);
    EXPECT_STREQ(RtString().CStr(), "");
}

TEST(RtStringEdits, TruncateStripAndCase) {
    RtString s("abc\r\n\t");
    s.StripTrailingControls();
    EXPECT_EQ(s, "abc");
    // A length beyond the text and a negative one are both ignored, so neither pads nor empties
    // the string.
    s.Truncate(5);
    s.Truncate(-1);
    EXPECT_EQ(s, "abc");
    s.Truncate(1);
    EXPECT_EQ(s, "a");
    // Only ASCII letters change case; bytes from 0x80 up pass through untouched.
    EXPECT_EQ(UpperCopy(RtString("aZ09\xe9z")), "AZ09\xe9Z");
    EXPECT_EQ(LowerCopy(RtString("AbC\xc9")), "abc\xc9");
    // With nothing but control characters, stripping has to stop at length 0.
    RtString controls("\x01\x02");
    controls.StripTrailingControls();
    EXPECT_EQ(controls.Length(), 0u);
}

TEST(RtStringEdits, ConstructionFromWideText) {
    EXPECT_EQ(RtString(L"abc"), "abc");
    EXPECT_EQ(RtString(static_cast<const wchar_t*>(nullptr)).Length(), 0u);
}

// Positions count from 0. A count of -1 takes the rest and a count that is too long is cut at the
// end, while a negative start or one at the end gives an empty text.
TEST(RtStringOps, Substring) {
    const struct {
        int start, count;
        const char* expected;
    } cases[] = {{1, 3, "ell"}, {3, -1, "lo"}, {4, 10, "o"},   {5, 1, ""},
                 {-1, 2, ""},   {0, 0, ""},    {0, 5, "hello"}};
    const RtString s("hello");
    for (const auto& c : cases)
        EXPECT_EQ(Substring(s, c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(RtStringOps, FindAndFindLast) {
    // The result is an index into the whole text, not an offset from the start position.
    EXPECT_EQ(Find(RtString("abcabc"), RtString("c"), 3), 5);
    EXPECT_EQ(Find(RtString("abc"), RtString(""), 0), -1);
    EXPECT_EQ(Find(RtString("abc"), RtString("c"), 3), -1);
    EXPECT_EQ(Find(RtString("abc"), RtString("abcd"), 0), -1);
    EXPECT_EQ(Find(RtString("abc"), RtString("abc"), 0), 0);
    EXPECT_EQ(Find(RtString("abc"), RtString("abd"), 0), -1);
    EXPECT_EQ(Find(RtString("abcabc"), RtString("bc"), -7), 1);  // a negative start searches from 0
    EXPECT_EQ(Find("xxabxab", "ab", 3), 5);
    EXPECT_EQ(Find(static_cast<const char*>(nullptr), "a", 0), -1);
    EXPECT_EQ(FindLast(RtString("abcabc"), RtString("abc"), -1), 3);
    // The last argument bounds where a match may begin: the one at 3 lies beyond 2, so the one at
    // 0 is returned. Passing -1 searches from the end.
    EXPECT_EQ(FindLast(RtString("abcabc"), RtString("abc"), 2), 0);
    EXPECT_EQ(FindLast(RtString("ab"), RtString("abc"), -1), -1);
    EXPECT_EQ(FindLast("aaaa", "aa", -1), 2);
    // Inner zero bytes take part in the search of RtStrings.
    EXPECT_EQ(Find(Bytes("a\0b\0c", 5), Bytes("\0c", 2), 0), 3);
}

TEST(RtStringOps, SearchBytesMatchesNaiveSearch) {
    // Shift-table corner cases: repeated bytes, a needle whose last byte
    // recurs inside it, and matches at both ends.
    const char* haystacks[] = {"abracadabra", "aaaaaaaab", "xyzxyzxyq", "mississippi",
                               "aabaabaaab"};
    const char* needles[] = {"abra", "aab", "cad",  "xyq", "issip",
                             "ssi",  "ppi", "aaab", "z",   "baa"};
    for (const char* h : haystacks)
        for (const char* n : needles) {
            // strstr can serve as the reference because none of these texts holds a zero byte. In
            // "mississippi", "issip" fails at 1 on its last byte and matches at 4, so a shift of
            // more than 3 would miss it.
            const char* hit = std::strstr(h, n);
            const int expected = hit ? static_cast<int>(hit - h) : -1;
            EXPECT_EQ(SearchBytes(h, std::strlen(h), n, std::strlen(n)), expected)
                << h << " / " << n;
        }
}

TEST(RtStringOps, ReplaceAll) {
    const struct {
        const char* s;
        const char* search;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"a/b/c", "/", "\\", "a\\b\\c"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abb", "ab", "a", "ab"},
        {"xabcabc", "abc", "", "x"},
        {"abc", "", "x", "abc"},
        {"abab", "ab", "cd", "cdcd"},
        {"", "a", "b", ""},
        {"one two", "two", "three", "one three"},
    };
    // Replaced text is not searched again: "abb" with "ab" to "a" gives "ab", although that result
    // contains the search text. An empty search text changes nothing.
    for (const auto& c : cases) {
        const RtString s(c.s);
        EXPECT_EQ(ReplaceAll(s, RtString(c.search), RtString(c.replacement)), c.expected) << c.s;
        EXPECT_EQ(s, c.s);
    }
}

namespace {

// The replacement steps read literally: each hit rebuilds the copy, and the
// search resumes behind the inserted replacement.
std::string ReplaceAllStepByStep(std::string copy, const std::string& search,
                                 const std::string& replacement) {
    std::size_t p = 0;
    // An empty search text would match at p every time, and p and the copy would grow by the same
    // amount, so the loop would never end.
    while (!search.empty() && p < copy.size()) {
        const std::size_t h = copy.find(search, p);
        if (h == std::string::npos) break;
        copy = copy.substr(0, h) + replacement + copy.substr(h + search.size());
        // Skipping the replacement keeps it from being matched again: for "aaa" with "a" to "aa",
        // p goes 0, 2, 4, 6 and stops at the final size of 6.
        p = h + replacement.size();
    }
    return copy;
}

}  // namespace

TEST(RtStringOps, ReplaceAllMatchesTheStepByStepRebuild) {
    // Small alphabets make overlapping, adjacent and self-containing matches
    // common; zero bytes inside the texts must be kept.
    std::mt19937 random(7);
    auto text = [&](int max_length, const char* alphabet, int letters) {
        // The + 1 makes max_length itself possible, and length 0 too, so empty search texts and
        // replacements also occur.
        std::string t(random() % (max_length + 1), 'a');
        for (char& c : t) c = alphabet[random() % letters];
        return t;
    };
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds draw from three letters, the third being the zero byte; even rounds use only
        // a and b.
        const std::string s = text(40, "ab\0", round % 2 ? 3 : 2);
        const std::string search = text(4, "ab", 2);
        const std::string replacement = text(5, "abc", 3);
        const std::string expected = ReplaceAllStepByStep(s, search, replacement);
        const RtString got =
            ReplaceAll(Bytes(s.data(), static_cast<std::uint32_t>(s.size())),
                       Bytes(search.data(), static_cast<std::uint32_t>(search.size())),
                       Bytes(replacement.data(), static_cast<std::uint32_t>(replacement.size())));
        // Building the result with its length keeps inner zero bytes in the comparison.
        ASSERT_EQ(std::string(got.CStr(), got.Length()), expected)
            << "s=" << s << " search=" << search << " replacement=" << replacement;
    }
}

TEST(RtStringOps, TrimCharCodesAndSets) {
    EXPECT_EQ(TrimRightSet(RtString("abc  "), " "), "abc");
    EXPECT_EQ(TrimLeftSet(RtString("   "), " ").Length(), 0u);
    // The second argument is a set of characters, not a prefix: x and y are removed in any order,
    // and the x at the other end stays.
    EXPECT_EQ(TrimLeftSet(RtString("xyabcx"), "xy"), "abcx");
    EXPECT_EQ(TrimRightSet(RtString("abc"), " "), "abc");
    EXPECT_EQ(TrimLeftSet(RtString("abc"), nullptr), "abc");
    // A zero byte is not a member of any set.
    EXPECT_EQ(TrimLeftSet(Bytes("\0a", 2), " ").Length(), 2u);

    // Codes are unsigned, 0 to 255. An index outside the text gives 0, which a real zero byte
    // would give as well.
    EXPECT_EQ(CharCodeAt(RtString("A\xff"), 1), 255);
    EXPECT_EQ(CharCodeAt(RtString("A"), 1), 0);
    EXPECT_EQ(CharCodeAt(RtString("A"), -1), 0);
    EXPECT_EQ(CharCodeAt(RtString("B")), 66);
    EXPECT_EQ(CharCodeAt(RtString()), 0);

    // Only the low eight bits count: 321 - 256 = 65, the code of A.
    EXPECT_EQ(FromCharCode(321), "A");
    const RtString zero = FromCharCode(0);
    EXPECT_EQ(zero.Length(), 1u);
    EXPECT_EQ(zero.CStr()[0], 0);

    const char* text = "  ab";
    EXPECT_EQ(FindFirstOf(text, "ba"), text + 2);
    EXPECT_EQ(FindFirstNotOf(text, " "), text + 2);
    EXPECT_EQ(FindFirstOf(text, "z"), nullptr);
    EXPECT_EQ(FindFirstNotOf("   ", " "), nullptr);
    EXPECT_EQ(FindFirstOf(nullptr, "a"), nullptr);
}

TEST(RtStringCompare, TextOrderIsByteOrderNumbersCompareAsNumbers) {
    const RtString ten("10");
    // As texts, '1' sorts before '9', so "10" is the smaller; against the number 9 the text is
    // read as 10.
    EXPECT_TRUE(ten < RtString("9"));
    EXPECT_TRUE(ten < "9");
    EXPECT_FALSE(ten < 9);
    EXPECT_TRUE(9 < ten);
    EXPECT_TRUE(ten == 10);
    EXPECT_TRUE(ten == 10.0);
    EXPECT_TRUE(RtString("2.5") > 2.25f);
    EXPECT_TRUE(RtString("-9") == std::int64_t{-9});
    EXPECT_TRUE(RtString("abc") != "abd");
    EXPECT_TRUE(RtString("b") >= RtString("a\xff"));  // unsigned bytes
    EXPECT_TRUE("abc" == RtString("abc"));
    EXPECT_LT(CompareText("a", "b"), 0);
    EXPECT_EQ(CompareText(nullptr, ""), 0);
    EXPECT_EQ(CompareText(RtString("12"), 5), 1);
    EXPECT_EQ(CompareText(RtString("1.5"), 1.5), 0);
    // A text without a number ranks below 0.5, as 0 would.
    EXPECT_EQ(CompareText(RtString("x"), 0.5), -1);
}

TEST(RtStringCompare, InnerZeroBytes) {
    const RtString a = Bytes("ab\0x", 4), b = Bytes("ab\0x", 4), c = Bytes("ab\0y", 4);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    // Ordering stops at the zero byte.
    EXPECT_FALSE(a < c);
    // Equality compares all four bytes, but ordering sees "ab" on both sides. So a <= c holds
    // although neither a < c nor a == c does; do not derive one operator from the others.
    EXPECT_TRUE(a <= c);
    EXPECT_FALSE(a == "ab");
}

TEST(RtStringConcat, TextsAndNumbers) {
    EXPECT_EQ(RtString("SCORE:") + 1500.0, "SCORE:1500");
    EXPECT_EQ(RtString("LIVES:") + 3, "LIVES:3");
    EXPECT_EQ("HI:"_rt + 250.0, "HI:250");
    EXPECT_EQ(RtString("a") + RtString("b") + "c", "abc");
    EXPECT_EQ("x" + RtString("y"), "xy");
    EXPECT_EQ(2.5 + RtString("!"), "2.5!");
    // The float nearest 0.1 is slightly larger, and the digits printed are enough to show it.
    EXPECT_EQ(RtString("f") + 0.1f, "f0.1000000015");
    // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
    EXPECT_EQ(RtString("big") + std::int64_t{-9223372036854775807 - 1}, "big-9223372036854775808");
    EXPECT_EQ(RtString(-7), "-7");
    RtString s;
    // Append returns the string itself, so calls chain, and the pieces join without separators.
    s.Append(0.25).Append(4).Append("x");
    EXPECT_EQ(s, "0.254x");
}
