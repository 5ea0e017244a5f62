// SPDX-License-Identifier: Zlib
// The journal's disk writer (see journal_writer.h).
#include "runtime/journal/journal_writer.h"

#include "runtime/platform/fs.h"
#include "runtime/platform/process.h"

namespace tessary {

JournalWriter::JournalWriter() : JournalWriter(platform::ThreadsAvailable()) {}

JournalWriter::~JournalWriter() { Abandon(); }

bool JournalWriter::Open(const std::string& path, const JournalHeader& header, std::string& error) {
    file_ = platform::CreateTempBeside(path, temp_path_);
    if (file_ == platform::kNoFile) {
        error = "cannot create a file there";
        return false;
    }
    const std::vector<std::uint8_t> bytes = EncodeJournalHeader(header);
    if (platform::Write(file_, bytes.data(), bytes.size()) !=
        static_cast<std::int64_t>(bytes.size())) {
        Abandon();
        error = "cannot write there (is the disk full?)";
        return false;
    }
    path_ = path;
    records_.Bytes().reserve(kChunkTarget + 4096);
    stopping_ = false;
    failed_ = false;
    if (threaded_) thread_ = std::thread([this] { Run(); });
    return true;
}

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
        queued_bytes_ += chunk.size();
        queue_.push_back(std::move(chunk));
    }
    wake_.notify_one();
}

bool JournalWriter::Commit(std::string& error) {
    if (file_ == platform::kNoFile) return false;
    if (records_.Bytes().size() < kChunkTarget) return true;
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
    return !stored.empty() && platform::Write(file_, stored.data(), stored.size()) ==
                                  static_cast<std::int64_t>(stored.size());
}

void JournalWriter::Run() {
    for (;;) {
        std::vector<std::uint8_t> chunk;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            chunk = std::move(queue_.front());
            queue_.pop_front();
        }
        const bool ok = WriteChunk(chunk);
        const std::lock_guard<std::mutex> lock(mutex_);
        queued_bytes_ -= chunk.size();
        if (!ok) {
            failed_ = true;
            queue_.clear();
            queued_bytes_ = 0;
            stopping_ = true;
            return;
        }
    }
}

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
    HandOver();
    StopThread();
    const bool written = !failed_ && platform::Fsync(file_);
    platform::Close(file_);
    file_ = platform::kNoFile;
    if (!written) {
        platform::Unlink(temp_path_);
        error = "writing failed (is the disk full?)";
        return false;
    }
    if (!platform::Rename(temp_path_, path_)) {
        platform::Unlink(temp_path_);
        error = "cannot put the journal in place";
        return false;
    }
    return true;
}

void JournalWriter::Abandon() {
    if (file_ == platform::kNoFile) return;
    StopThread();
    platform::Close(file_);
    file_ = platform::kNoFile;
    platform::Unlink(temp_path_);
    records_.Bytes().clear();
    queue_.clear();
    queued_bytes_ = 0;
}

}  // namespace tessary
