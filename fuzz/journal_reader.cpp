// Fuzz target: random bytes as a session journal, read header and records to the
// end as a replay does. Every length, CRC, compressed chunk, tag and value in a
// journal is outside input.
#include <cstddef>
#include <cstdint>

#include "runtime/frame/journal_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tessary::MemoryJournalSource source(data, size);
    tessary::JournalReader reader(source);
    tessary::JournalHeader header;
    if (!reader.ReadHeader(header)) return 0;
    tessary::JournalRecord record;
    // Touch every decoded byte, so that a range past what was read is caught.
    unsigned sum = 0;
    while (reader.Next(record)) {
        for (std::uint8_t b : record.bytes) sum += b;
        for (char c : record.text) sum += static_cast<unsigned char>(c);
    }
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
