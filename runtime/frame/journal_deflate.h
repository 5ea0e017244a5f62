// SPDX-License-Identifier: Zlib
// The compression of a journal chunk's payload: a zlib stream. Desktop builds use
// zlib (journal_deflate.cpp); web builds, which have no zlib, write stored blocks
// and read those (web_journal_deflate.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessary {

// The most bytes DeflateJournalPayload can write for `size` bytes.
std::size_t JournalDeflateBound(std::size_t size);
// Compresses `size` bytes into `out` (JournalDeflateBound(size) bytes); `written`
// gets the stream's length. False when compression failed.
bool DeflateJournalPayload(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                           std::size_t& written);
// Decompresses a whole stream into exactly `expected` bytes at `out`; false when
// the stream is damaged, unsupported or of another length.
bool InflateJournalPayload(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                           std::size_t expected);

}  // namespace tessary
