// SPDX-License-Identifier: Zlib
// Fuzz target: random bytes as a session journal, read header and records to the
// end as a replay does. Every length, CRC, compressed chunk, tag and value in a
// journal is outside input. An odd first byte makes the rest the records of one
// chunk behind a valid header, compressed and with its CRC, so that the record
// decoder is reached past the CRC and zlib; an even one makes the rest a whole file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/journal/journal_format.h"

namespace {

void ReadJournal(const std::uint8_t* data, std::size_t size) {
    tessary::MemoryJournalSource source(data, size);
    tessary::JournalReader reader(source);
    tessary::JournalHeader header;
    if (!reader.ReadHeader(header)) return;
    tessary::JournalRecord record;
    // Touch every decoded byte, so that a range past what was read is caught.
    unsigned sum = 0;
    while (reader.Next(record)) {
        for (std::uint8_t b : record.bytes) sum += b;
        for (char c : record.text) sum += static_cast<unsigned char>(c);
    }
    volatile unsigned sink = sum;
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        ReadJournal(data + 1, size - 1);
        return 0;
    }
    tessary::JournalHeader header;
    header.game_name = "fuzz";
    std::vector<std::uint8_t> file = tessary::EncodeJournalHeader(header);
    const std::vector<std::uint8_t> chunk =
        tessary::EncodeJournalChunk(std::vector<std::uint8_t>(data + 1, data + size));
    file.insert(file.end(), chunk.begin(), chunk.end());
    ReadJournal(file.data(), file.size());
    return 0;
}
