// SPDX-License-Identifier: Zlib
// Streams a journal to disk from a thread of its own, so that a frame never waits on
// the disk: the frame hands over whole chunks of records, the thread compresses
// each and writes it. Where the platform has no threads (a browser), each chunk
// is compressed and written when it is handed over, in the same format. The
// journal is written beside its final name and renamed into place when it is
// complete.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/journal/journal_format.h"

namespace tessary {

class JournalWriter {
public:
    // A chunk is handed over once it holds this much, and the recording stops when
    // the disk falls this far behind.
    static constexpr std::size_t kChunkTarget = 64 * 1024;
    static constexpr std::size_t kMaxQueued = 16 * 1024 * 1024;
    // Records are handed over at least this often, whatever their amount.
    static constexpr double kFlushMs = 400.0;

    // `threaded`: a thread of its own writes the chunks; otherwise the frame that
    // fills a chunk writes it.
    explicit JournalWriter(bool threaded) : threaded_(threaded) {}
    // A thread where the platform has them.
    JournalWriter();
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Puts a new journal holding the header at `path` (replacing what was there);
    // false with the reason in `error` (a few words) when the save rules refuse the
    // name or nothing can be written there.
    bool Open(const std::string& path, const JournalHeader& header, std::string& error);
    // Where the records of the current chunk go.
    JournalEncoder& Records() { return records_; }
    // Hands the current chunk to the thread once it is big enough, or at the end of
    // a frame (`frame_end`) once kFlushMs have passed (after a whole record). False when the
    // writing failed or fell too far behind: the recording is over, and `error` says why in a few
    // words.
    bool Commit(std::string& error, bool frame_end = false);
    // Writes what is left, waits for the thread and flushes the file; false with the
    // reason when the journal could not be completed.
    bool Close(std::string& error);
    // Stops at once: what reached the file stays, a journal that ends early.
    void Abandon();
    // Bytes of the journal on the disk so far (the thread's count).
    std::uint64_t WrittenBytes();

private:
    void HandOver();
    bool WriteChunk(const std::vector<std::uint8_t>& chunk);
    void Run();
    void StopThread();

    const bool threaded_;
    JournalEncoder records_;
    std::string path_;
    int file_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<std::uint8_t>> queue_;
    std::size_t queued_bytes_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    std::uint64_t written_ = 0;
    double last_hand_over_ms_ = 0.0;
};

}  // namespace tessary
