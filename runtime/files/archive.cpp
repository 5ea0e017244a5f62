// SPDX-License-Identifier: Zlib
// The two archive readers and the lookup behind ResolveFile: a file on disk is
// used as it is; otherwise the name's final component is looked up in the
// archive carried by the program file and the entry is unpacked.
#include "runtime/files/archive.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "runtime/core/log.h"
#include "runtime/files/archive_format.h"
#include "runtime/files/paths_internal.h"
#include "runtime/platform/fs.h"

namespace tessary {

struct CarrierIndex {
    platform::FileVersion version;  // a disk carrier as indexed
    MemoryBlockRef block;           // a memory carrier (its bytes never change), held
                                    // so its address cannot name another block
    archive::TrailerStatus status = archive::TrailerStatus::kUnreadable;
    std::vector<archive::Entry> entries;
    std::unordered_map<std::string, std::size_t> first_by_name;  // folded name -> entry
    std::vector<bool> damaged;  // entries whose data failed to unpack
};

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
                if (offset < 0 || offset > source_.size ||
                    static_cast<std::int64_t>(n) > source_.size - offset)
                    return false;
                std::memcpy(buffer, block_->bytes.get() + offset, n);
                return true;
            };
            open_ = true;
            return;
        }
        file_ = platform::OpenRead(PlatformPath(path.c_str()));
        if (file_ == platform::kNoFile) return;
        source_.size = platform::FileSize(file_);
        source_.read = [this](std::int64_t offset, void* buffer, std::size_t n) {
            return platform::ReadAt(file_, offset, buffer, n) == static_cast<std::int64_t>(n);
        };
        open_ = source_.size >= 0;
    }
    ~Carrier() { platform::Close(file_); }
    Carrier(const Carrier&) = delete;
    Carrier& operator=(const Carrier&) = delete;

    bool open() const { return open_; }
    const archive::ByteSource& source() const { return source_; }
    // True when the index was made from this carrier as it is now.
    bool Matches(const CarrierIndex& index) const {
        if (block_) return index.block == block_;
        platform::FileVersion version;
        return index.block == nullptr && platform::VersionOf(file_, version) &&
               version == index.version;
    }
    void Stamp(CarrierIndex& index) const {
        index.block = block_;
        if (!block_) platform::VersionOf(file_, index.version);
    }

private:
    MemoryBlockRef block_;
    platform::FileHandle file_ = platform::kNoFile;
    archive::ByteSource source_;
    bool open_ = false;
};

std::string FoldAsciiCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Reads the trailer and the whole directory once. Entries before a damaged
// part of the directory stay findable, as a walk from the start finds them
// before it meets the damage; the first of several equal names wins.
std::shared_ptr<CarrierIndex> BuildIndex(const Carrier& carrier) {
    auto index = std::make_shared<CarrierIndex>();
    carrier.Stamp(*index);
    std::int64_t directory_start = 0;
    index->status = archive::ReadTrailer(carrier.source(), directory_start);
    if (index->status != archive::TrailerStatus::kValid) return index;
    archive::WalkDirectory(carrier.source(), directory_start, [&](const archive::Entry& entry) {
        index->first_by_name.emplace(FoldAsciiCase(entry.name), index->entries.size());
        index->entries.push_back(entry);
        return false;
    });
    index->damaged.assign(index->entries.size(), false);
    return index;
}

// The entry's unpacked bytes, or null when its data is damaged.
std::shared_ptr<MemoryBlock> Unpack(const Carrier& carrier, const archive::Entry& entry) {
    const std::int64_t size = archive::UnpackedSize(carrier.source(), entry);
    if (size < 0) return nullptr;
    // The size is the archive's claim; a whole-file read on disk has the same cap.
    if (static_cast<std::uint64_t>(size) > platform::kWholeFileLimit) {
        WriteLogF(
            "cannot read %s from the packed archive: its %lld bytes are over the %llu-byte "
            "limit of a whole-file read\n",
            entry.name.c_str(), static_cast<long long>(size),
            static_cast<unsigned long long>(platform::kWholeFileLimit));
        return nullptr;
    }
    std::shared_ptr<MemoryBlock> block = NewBlockToFill(static_cast<std::size_t>(size));
    if (!block || !archive::UnpackEntry(carrier.source(), entry, block->bytes.get(), block->size))
        return nullptr;
    return block;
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

// Created anew after the delete, never through a link planted at the name.
bool WriteTempFile(const std::string& path, const MemoryBlock& block) {
    const platform::FileHandle file = platform::CreateExclusive(path);
    if (file == platform::kNoFile) return false;
    const bool written = platform::Write(file, block.bytes.get(), block.size) ==
                         static_cast<std::int64_t>(block.size);
    const bool closed = platform::Close(file) == 1;
    if (!(written && closed)) platform::Unlink(path);
    return written && closed;
}

}  // namespace

bool ArchiveLookup(ArchiveReader& reader, const char* path, RtString& out, bool to_memory) {
    ReleaseExtraction(reader);
    out = "";
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kMaxPathBytes) return false;
    if (IsMemoryFileName(path) ||
        platform::TypeOfPath(PlatformPath(path)) == platform::PathType::kFile) {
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
    if (!reader.index || !carrier.Matches(*reader.index)) reader.index = BuildIndex(carrier);
    CarrierIndex& index = *reader.index;
    switch (index.status) {
        case archive::TrailerStatus::kValid:
            break;
        case archive::TrailerStatus::kNoSignature:
            reader.enabled = 0;
            return false;
        case archive::TrailerStatus::kUnreadable:
        case archive::TrailerStatus::kCorrupt:
            return false;
    }

    const auto match = index.first_by_name.find(FoldAsciiCase(FinalComponent(path)));
    if (match == index.first_by_name.end() || index.damaged[match->second]) return false;
    const archive::Entry& found = index.entries[match->second];
    std::shared_ptr<MemoryBlock> block = Unpack(carrier, found);
    if (!block) {
        index.damaged[match->second] = true;
        return false;
    }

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
        reader->index.reset();
        reader->enabled = 1;
        if (carrier != nullptr && std::strlen(carrier) < kMaxPathBytes)
            reader->archive_path = carrier;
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
