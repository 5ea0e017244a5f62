// SPDX-License-Identifier: Zlib
// Fuzz target: random carriers for the archive lookup. The input becomes the
// carrier (as a memory file) and the lookups of a few names run through both
// extraction kinds; any over-read, crash or leak is a finding.
#include <cstddef>
#include <cstdint>

#include "runtime/files/archive.h"
#include "runtime/files/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const RtString carrier = MakeMemoryFile(data, size);
    ArchiveReader reader;
    reader.archive_path = carrier.c_str();
    RtString out;
    for (const char* name : {"hiscore.bin", "Media/ship.png", "a"}) {
        reader.enabled = 1;
        if (ArchiveLookup(reader, name, out, true)) {
            const unsigned char* bytes = nullptr;
            std::size_t length = 0;
            // Touch every unpacked byte so a short block shows up under the sanitizer.
            if (OpenMemoryFile(out.c_str(), &bytes, &length)) {
                unsigned sum = 0;
                for (std::size_t i = 0; i < length; ++i) sum += bytes[i];
                (void)sum;
            }
        }
    }
    reader.enabled = 1;
    ArchiveLookup(reader, "hiscore.bin", out, false);  // to a temporary file; names are checked
    ArchiveLookup(reader, "", out, true);              // releases what the last lookup made
    ReleaseMemoryFile(carrier);
    return 0;
}
