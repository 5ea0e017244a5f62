// The two archive readers and the lookup behind ResolveFile: a file on disk is
// used as it is; otherwise the name's final component is looked up in the
// archive carried by the program file and the entry is unpacked.
#include "runtime/files/archive.h"

#include <cstring>

#include "runtime/files/archive_format.h"
#include "runtime/files/paths.h"
#include "runtime/platform/fs.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {

std::unique_ptr<ArchiveReader> g_loading_reader;
std::unique_ptr<ArchiveReader> g_extracting_reader;

void ReleaseExtraction(ArchiveReader& reader) {
    if (reader.buffer) {
        ReleaseMemoryFile(reader.buffer.get());
        reader.buffer.reset();
    }
    if (!reader.temp_path.empty()) {
        DeletePath(RtString(reader.temp_path.c_str()));
        reader.temp_path.clear();
    }
}

// The carrier, opened for random access: a live memory file or a disk file.
class Carrier {
public:
    explicit Carrier(const std::string& path) {
        if (IsMemoryFileName(path.c_str())) {
            block_ = FindMemoryFile(path.c_str());
            if (!block_) return;
            source_.size = static_cast<std::int64_t>(block_->size);
            source_.read = [this](std::int64_t offset, void* buffer, std::size_t n) {
                if (offset < 0 || offset > source_.size || static_cast<std::int64_t>(n) > source_.size - offset)
                    return false;
                std::memcpy(buffer, block_->bytes.get() + offset, n);
                return true;
            };
            open_ = true;
            return;
        }
        file_ = platform::OpenFileForRead(PlatformPath(path.c_str()));
        if (file_ == platform::kNoFile) return;
        source_.size = platform::FileSizeOf(file_);
        source_.read = [this](std::int64_t offset, void* buffer, std::size_t n) {
            return platform::ReadFileAt(file_, offset, buffer, n) == static_cast<std::int64_t>(n);
        };
        open_ = source_.size >= 0;
    }
    ~Carrier() { platform::CloseFile(file_); }
    Carrier(const Carrier&) = delete;
    Carrier& operator=(const Carrier&) = delete;

    bool open() const { return open_; }
    const archive::ByteSource& source() const { return source_; }

private:
    MemoryBlockRef block_;
    platform::FileHandle file_ = platform::kNoFile;
    archive::ByteSource source_;
    bool open_ = false;
};

bool EqualIgnoringAsciiCase(const std::string& a, const char* b, std::size_t b_length) {
    if (a.size() != b_length) return false;
    for (std::size_t i = 0; i < b_length; ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

const char* FinalComponent(const char* path) {
    const char* final = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') final = p + 1;
    return final;
}

// An entry name becomes part of a temporary file's path only when it cannot
// leave the temporary folder or cut the path short.
bool SafeFileName(const std::string& name) {
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool WriteTempFile(const std::string& path, const MemoryBlock& block) {
    const platform::FileHandle file = platform::CreateFileReadWrite(path);
    if (file == platform::kNoFile) return false;
    const bool written = platform::WriteFile(file, block.bytes.get(), block.size) ==
                         static_cast<std::int64_t>(block.size);
    const bool closed = platform::CloseFile(file) == 1;
    if (!(written && closed)) platform::DeleteFile(path);
    return written && closed;
}

}  // namespace

bool ArchiveLookup(ArchiveReader& reader, const char* path, RtString& out, bool to_memory) {
    ReleaseExtraction(reader);
    out = "";
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kMaxPathBytes) return false;
    if (IsMemoryFileName(path) || platform::TypeOfPath(PlatformPath(path)) == platform::PathType::kFile) {
        out = path;
        return true;
    }
    if (reader.enabled == 0) {
        out = path;
        return true;
    }
    if (reader.archive_path.empty()) {
        reader.enabled = 0;
        return false;
    }
    const Carrier carrier(reader.archive_path);
    if (!carrier.open()) return false;
    std::int64_t directory_start = 0;
    switch (archive::ReadTrailer(carrier.source(), directory_start)) {
        case archive::TrailerStatus::kValid: break;
        case archive::TrailerStatus::kNoSignature: reader.enabled = 0; return false;
        case archive::TrailerStatus::kUnreadable:
        case archive::TrailerStatus::kCorrupt: return false;
    }

    const char* wanted = FinalComponent(path);
    const std::size_t wanted_length = std::strlen(wanted);
    archive::Entry found;
    bool matched = false;
    archive::WalkDirectory(carrier.source(), directory_start, [&](const archive::Entry& entry) {
        matched = EqualIgnoringAsciiCase(entry.name, wanted, wanted_length);
        if (matched) found = entry;
        return matched;
    });
    if (!matched) return false;

    const std::int64_t size = archive::UnpackedSize(carrier.source(), found);
    if (size < 0) return false;
    std::shared_ptr<MemoryBlock> block = NewMemoryBlock(static_cast<std::size_t>(size));
    if (!archive::UnpackEntry(carrier.source(), found, block->bytes.get(), block->size)) return false;

    if (to_memory) {
        out = MakeMemoryFile(block);
        reader.buffer = std::move(block);
        return true;
    }
    if (!SafeFileName(found.name)) return false;
    std::string temp = platform::TempFolder() + "raz";
    temp += static_cast<char>('A' + static_cast<std::uint8_t>(found.raw_data_offset) % 26);
    temp += static_cast<char>('A' + static_cast<std::uint8_t>(found.raw_stored_size) % 26);
    temp += found.name;
    if (temp.size() >= kMaxPathBytes) return false;
    DeletePath(RtString(temp.c_str()));
    if (!WriteTempFile(PlatformPath(temp.c_str()), *block)) return false;
    reader.temp_path = temp;
    out = temp.c_str();
    return true;
}

void SetupReaders(const char* loading_path, const char* extracting_path) {
    auto setup = [](std::unique_ptr<ArchiveReader>& reader, const char* carrier) {
        if (!reader) reader = std::make_unique<ArchiveReader>();
        ReleaseExtraction(*reader);
        reader->archive_path.clear();
        reader->temp_path.clear();
        reader->enabled = 1;
        if (carrier != nullptr && std::strlen(carrier) < kMaxPathBytes) reader->archive_path = carrier;
    };
    setup(g_loading_reader, loading_path);
    setup(g_extracting_reader, extracting_path);
}

void DestroyReaders() {
    for (std::unique_ptr<ArchiveReader>* reader : {&g_loading_reader, &g_extracting_reader}) {
        if (*reader) ReleaseExtraction(**reader);
        reader->reset();
    }
}

ArchiveReader* LoadingReader() { return g_loading_reader.get(); }
ArchiveReader* ExtractingReader() { return g_extracting_reader.get(); }

bool ResolveFile(RtString& path) {
    if (path.Empty()) return false;
    ArchiveReader* reader = g_loading_reader.get();
    if (reader == nullptr) {
        // Before start-up there is no archive to search: only real files resolve.
        return IsMemoryFileName(path.c_str()) ||
               platform::TypeOfPath(PlatformPath(path.c_str())) == platform::PathType::kFile;
    }
    RtString out;
    if (!ArchiveLookup(*reader, path.c_str(), out, true)) return false;
    path = out;
    return true;
}

}  // namespace tessary
