// SPDX-License-Identifier: Zlib
// Fuzz target: random carriers for the packer's own readers, as `tessary-pack`
// runs them: the listing (both passes), extracting a few names, and finding
// where an old archive starts before an append replaces it. Every size and
// offset is outside input, so a crash, over-read, leak or an allocation past the
// entry limit (libFuzzer's -malloc_limit_mb) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/files/pack_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary::archive;
    const ByteSource source = SourceOverBytes(data, size);
    std::uint64_t listed = 0;
    ListEntries(source, [&](const Entry& entry, std::int64_t unpacked) {
        // Only checked entries are shown: their stored data lies in the carrier.
        if (entry.data_offset < 0 || entry.stored_size > source.size - entry.data_offset ||
            unpacked < 0 || unpacked > kMaxEntryBytes)
            __builtin_trap();
        listed += static_cast<std::uint64_t>(entry.name.size());
    });
    for (const char* name : {"hiscore.bin", "SHIP.png", "a"}) {
        std::vector<unsigned char> out;
        bool not_found = false;
        const std::string why = ExtractEntry(source, name, out, &not_found);
        if (!why.empty() && !out.empty()) __builtin_trap();  // a refusal hands back nothing
        unsigned sum = 0;
        for (unsigned char b : out) sum += b;  // every byte written, under the sanitizer
        (void)sum;
    }
    std::string why;
    const std::int64_t start = OldArchiveStart(source, "carrier", why);
    if (start > static_cast<std::int64_t>(size) || (start < 0 && why.empty())) __builtin_trap();
    (void)listed;
    return 0;
}
