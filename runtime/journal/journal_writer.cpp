// SPDX-License-Identifier: Zlib
// The journal's disk writer (see journal_writer.h).
#include "runtime/journal/journal_writer.h"

#include <cerrno>
#include <chrono>

#include "runtime/platform/fs.h"
#include "runtime/platform/process.h"

namespace tessary {

// Without threads, HandOver writes each chunk itself, and Run is not started.
JournalWriter::JournalWriter() : JournalWriter(platform::ThreadsAvailable()) {}

// A writer that was not closed still has its thread joined here; destroying a joinable std::thread
// would end the process.
JournalWriter::~JournalWriter() { Abandon(); }

namespace {

// A steady clock, so setting the system time cannot stretch or shrink the flush interval.
double NowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Where a save to `path` goes under the rules every save keeps, or empty with the
// reason.
std::string SaveTarget(const std::string& path, std::string& error) {
    // Cleared first, so that an EACCES seen below comes from this call and not from an earlier
    // one.
    errno = 0;
    const std::string target = platform::ReplaceTarget(path);
    if (target.empty()) {
        error = errno == EACCES ? "a link there made by another user in a shared folder"
                                : "the link there leads nowhere";
        return {};
    }
    if (platform::TypeOfLink(target) == platform::PathType::kDirectory) {
        error = "a folder is there";
        return {};
    }
    if (platform::TypeOfPath(target) == platform::PathType::kFile &&
        !platform::IsRegularFile(target)) {
        error = "it is a device, FIFO or socket, not a file";
        return {};
    }
    if (platform::IsReadOnlyFile(target)) {
        error = "the file there is read-only";
        return {};
    }
    return target;
}

}  // namespace

bool JournalWriter::Open(const std::string& path, const JournalHeader& header, std::string& error) {
    const std::string target = SaveTarget(path, error);
    if (target.empty()) return false;
    std::string temp;
    // Made beside the target so that the rename below stays within one file system.
    file_ = platform::CreateTempBeside(target, temp);
    if (file_ == platform::kNoFile) {
        error = "cannot create a file there";
        return false;
    }
    // The header is on the disk before the journal takes the name, so the name never
    // holds less than a journal that ends early.
    const std::vector<std::uint8_t> bytes = EncodeJournalHeader(header);
    const bool written = platform::Write(file_, bytes.data(), bytes.size()) ==
                             static_cast<std::int64_t>(bytes.size()) &&
                         platform::Fsync(file_);
    // On failure the temporary file is closed and removed, and whatever stood at the target before
    // is left as it was.
    if (!written || !platform::Rename(temp, target)) {
        platform::Close(file_);
        file_ = platform::kNoFile;
        platform::Unlink(temp);
        error =
            written ? "cannot put the journal in place" : "cannot write there (is the disk full?)";
        return false;
    }
    path_ = target;
    written_ = bytes.size();
    // The size is checked only after a record is added, so a chunk can run past its target; the
    // extra 4096 bytes usually spare the buffer a reallocation.
    records_.Bytes().reserve(kChunkTarget + 4096);
    stopping_ = false;
    failed_ = false;
    last_hand_over_ms_ = NowMs();
    // Started last, once the file and flags are set, so the thread sees them without a lock.
    if (threaded_) thread_ = std::thread([this] { Run(); });
    return true;
}

std::uint64_t JournalWriter::WrittenBytes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

// Trades the full buffer for a freshly reserved one, so the frame can go on recording while the
// thread holds the chunk.
void JournalWriter::HandOver() {
    std::vector<std::uint8_t>& bytes = records_.Bytes();
    if (bytes.empty()) return;
    std::vector<std::uint8_t> chunk;
    chunk.reserve(kChunkTarget + 4096);
    chunk.swap(bytes);
    if (!threaded_) {
        if (!failed_ && !WriteChunk(chunk)) failed_ = true;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Counts bytes before compression. Run subtracts them only after the write, so the chunk
        // being written still counts as waiting.
        queued_bytes_ += chunk.size();
        queue_.push_back(std::move(chunk));
    }
    wake_.notify_one();
}

// With 10,000 bytes waiting at a frame's end, 250 ms after the last timed hand-over, nothing
// happens; at 400 ms they go. At 65,536 bytes they go at once, without restarting that clock. A
// failure in the thread shows up at a later Commit, which abandons the file.
bool JournalWriter::Commit(std::string& error, bool frame_end) {
    if (file_ == platform::kNoFile) return false;
    if (records_.Bytes().size() < kChunkTarget) {
        if (!frame_end || records_.Bytes().empty()) return true;
        const double now = NowMs();
        if (now - last_hand_over_ms_ < kFlushMs) return true;
        last_hand_over_ms_ = now;
    }
    HandOver();
    bool failed = false;
    bool behind = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        failed = failed_;
        behind = queued_bytes_ > kMaxQueued;
    }
    if (!failed && !behind) return true;
    error = failed ? "writing failed (is the disk full?)" : "the disk cannot keep up";
    Abandon();
    return false;
}

bool JournalWriter::WriteChunk(const std::vector<std::uint8_t>& chunk) {
    const std::vector<std::uint8_t> stored = EncodeJournalChunk(chunk);
    // An empty result from the encoder or a short write counts as a failure. The write runs
    // without the lock, so a frame handing over a chunk does not wait for the disk.
    const bool ok = !stored.empty() && platform::Write(file_, stored.data(), stored.size()) ==
                                           static_cast<std::int64_t>(stored.size());
    if (ok) {
        const std::lock_guard<std::mutex> lock(mutex_);
        written_ += stored.size();
    }
    return ok;
}

void JournalWriter::Run() {
    double last_sync_ms = NowMs();
    for (;;) {
        std::vector<std::uint8_t> chunk;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Woken with an empty queue, the thread was asked to stop. Testing the queue and not
            // the flag means chunks already queued are written before it ends.
            if (queue_.empty()) return;
            chunk = std::move(queue_.front());
            queue_.pop_front();
        }
        bool ok = WriteChunk(chunk);
        // To the disk once the queue is written, or every kFlushMs while it is not: a
        // power cut loses about a second at most, and a busy disk is not asked for
        // more than it can do.
        bool caught_up = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            caught_up = queue_.empty();
        }
        const double now = NowMs();
        if (ok && (caught_up || now - last_sync_ms >= kFlushMs)) {
            ok = platform::Fsync(file_);
            last_sync_ms = now;
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        queued_bytes_ -= chunk.size();
        // After a failure nothing more is written, since a chunk following a gap could not be read
        // in order. The flag stays set for Commit or Close to find.
        if (!ok) {
            failed_ = true;
            queue_.clear();
            queued_bytes_ = 0;
            stopping_ = true;
            return;
        }
    }
}

// The flag is set under the lock so that the thread cannot test it, miss the change and then sleep
// through the wake-up. Without a thread there is nothing to join.
void JournalWriter::StopThread() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool JournalWriter::Close(std::string& error) {
    if (file_ == platform::kNoFile) return false;
    // The last chunk has to be queued before the thread is told to stop, or it would be left
    // behind. After the join, `failed_` can be read without the lock.
    HandOver();
    StopThread();
    const bool written = !failed_ && platform::Fsync(file_);
    platform::Close(file_);
    file_ = platform::kNoFile;
    if (!written) {
        error = "writing failed (is the disk full?)";
        return false;
    }
    return true;
}

// Safe to call twice, since the file handle marks whether anything is open. Chunks already queued
// are still written before the thread ends; records not yet handed over are dropped, so they
// cannot turn up in the next journal.
void JournalWriter::Abandon() {
    if (file_ == platform::kNoFile) return;
    StopThread();
    platform::Close(file_);
    file_ = platform::kNoFile;
    records_.Bytes().clear();
    queue_.clear();
    queued_bytes_ = 0;
}

}  // namespace tessary
