// SPDX-License-Identifier: Zlib
// tessary-pack: appends a packed archive of files to a program so that it ships
// as one file, lists an archive, or extracts one entry.
//
//   tessary-pack append PROGRAM FILE_OR_FOLDER...   (replaces an archive already there)
//   tessary-pack list PROGRAM                       (name, packed size, unpacked size)
//   tessary-pack extract PROGRAM NAME OUT
//
// Entries are named by their final path component, as the runtime looks them up.
// Nothing is changed unless every input was read: a folder that cannot be listed
// or a file that cannot be read stops the tool with one line naming it. Sizes
// read from an archive are checked against the file and the runtime's entry
// limit before memory is set aside for them (runtime/files/pack_reader.h).
// The program is rewritten through a temporary file beside it and a rename, and
// an existing archive is replaced only when removing it cannot cut into the
// program's own bytes.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/files/archive_format.h"
#include "runtime/files/pack_reader.h"
#include "runtime/platform/fs.h"

namespace fs = std::filesystem;
using tessary::archive::ByteSource;
using tessary::archive::Entry;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "tessary-pack: %s\n", message.c_str());
    return 1;
}

// The runtime's whole-file read: a FIFO, device or folder is refused without
// waiting on it, and so is a file over the size limit.
bool ReadAll(const fs::path& path, std::vector<unsigned char>& out) {
    int error = 0;
    std::int64_t size = -1;
    if (tessary::platform::ReadFileWhole(path.string(), out, error, size)) return true;
    std::fprintf(stderr, "tessary-pack: cannot read %s: %s\n", path.string().c_str(),
                 error == EFBIG
                     ? ("its " + std::to_string(size) + " bytes are over the " +
                        std::to_string(tessary::platform::kWholeFileLimit) + "-byte limit")
                           .c_str()
                     : tessary::platform::ErrnoText(error).c_str());
    return false;
}

// Writes the new file beside the old one and renames it over it; the temporary
// takes the old file's mode and owner. A link is written through only where the
// kernel would follow it for this user. On any failure the file is as it was.
bool ReplaceFile(const std::string& path, const std::vector<unsigned char>& data) {
    const std::string target =
        tessary::platform::ReplaceTarget(tessary::platform::AbsolutePath(path));
    if (target.empty() ||
        (tessary::platform::TypeOfPath(target) != tessary::platform::PathType::kNone &&
         !tessary::platform::IsRegularFile(target))) {
        if (!target.empty()) errno = EINVAL;
        return false;
    }
    std::string temp;
    const tessary::platform::FileHandle file = tessary::platform::CreateTempBeside(target, temp);
    if (file == tessary::platform::kNoFile) return false;
    bool ok = tessary::platform::Write(file, data.data(), data.size()) ==
              static_cast<std::int64_t>(data.size());
    ok = tessary::platform::Fsync(file) && ok;
    ok = tessary::platform::Close(file) == 1 && ok;
    ok = ok && tessary::platform::Rename(temp, target);
    if (!ok) tessary::platform::Unlink(temp);
    return ok;
}

// Random access to a file for list and extract: the carrier is never read whole,
// and the small reads of a directory walk come from a window of it.
class FileSource {
public:
    explicit FileSource(const std::string& path) : file_(tessary::platform::OpenRead(path)) {
        if (file_ == tessary::platform::kNoFile) return;
        source_.size = tessary::platform::FileSize(file_);
        source_.read = [this](std::int64_t offset, void* buffer, std::size_t n) {
            return Read(offset, buffer, n);
        };
    }
    ~FileSource() { tessary::platform::Close(file_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool open() const { return file_ != tessary::platform::kNoFile && source_.size >= 0; }
    const ByteSource& source() const { return source_; }

private:
    static constexpr std::size_t kWindow = 64 * 1024;

    bool Read(std::int64_t offset, void* buffer, std::size_t n) {
        if (offset < 0 || offset > source_.size ||
            static_cast<std::int64_t>(n) > source_.size - offset)
            return false;
        if (n > kWindow / 4)
            return tessary::platform::ReadAt(file_, offset, buffer, n) ==
                   static_cast<std::int64_t>(n);
        if (offset < window_at_ || offset + static_cast<std::int64_t>(n) >
                                       window_at_ + static_cast<std::int64_t>(window_.size())) {
            const std::size_t length = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(kWindow), source_.size - offset));
            window_.resize(length);
            if (tessary::platform::ReadAt(file_, offset, window_.data(), length) !=
                static_cast<std::int64_t>(length)) {
                window_.clear();
                return false;
            }
            window_at_ = offset;
        }
        std::memcpy(buffer, window_.data() + (offset - window_at_), n);
        return true;
    }

    tessary::platform::FileHandle file_;
    ByteSource source_;
    std::vector<unsigned char> window_;
    std::int64_t window_at_ = 0;
};

std::string Folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return name;
}

// Why a path met while collecting cannot be packed, or empty when it is a
// regular file this process may read.
std::string Unpackable(const fs::path& path) {
    std::error_code error;
    const fs::file_status link = fs::symlink_status(path, error);
    if (link.type() == fs::file_type::not_found) return tessary::platform::ErrnoText(ENOENT);
    if (error) return error.message();
    const fs::file_status target = fs::status(path, error);
    if (target.type() == fs::file_type::not_found)
        return fs::is_symlink(link) ? "it is a link to nothing"
                                    : tessary::platform::ErrnoText(ENOENT);
    if (error) return error.message();
    if (!fs::is_regular_file(target)) return "it is no regular file (a FIFO, device or socket)";
    std::string reason;
    switch (tessary::platform::CheckReadAccess(path.string(), reason)) {
        case tessary::platform::ReadAccess::kReadable:
            return "";
        case tessary::platform::ReadAccess::kMissing:
            return tessary::platform::ErrnoText(ENOENT);
        case tessary::platform::ReadAccess::kRefused:
            break;
    }
    return reason.empty() ? "it cannot be read" : reason;
}

// Every regular file below a folder, in name order. Any folder that cannot be
// listed or entry that cannot be packed ends the collection with one line
// naming it: packing the rest would drop files from the program without a word.
// Links to folders are not followed (a link may lead back up the tree).
bool CollectFolder(const fs::path& folder, std::vector<fs::path>& files) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
    std::vector<fs::path> found;
    fs::path last;  // the entry last met: a folder is entered by the next increment
    bool last_was_folder = false;
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        last = it->path();
        const fs::file_status link = it->symlink_status(error);
        if (error) break;
        last_was_folder = fs::is_directory(link);
        if (last_was_folder) continue;
        std::error_code ignored;
        if (fs::is_symlink(link) && fs::is_directory(fs::status(last, ignored))) continue;
        const std::string why = Unpackable(last);
        if (!why.empty()) {
            std::fprintf(stderr, "tessary-pack: cannot pack %s: %s\n", last.string().c_str(),
                         why.c_str());
            return false;
        }
        found.push_back(last);
    }
    if (error) {
        const fs::path failed = last.empty() ? folder : last_was_folder ? last : last.parent_path();
        std::fprintf(stderr, "tessary-pack: cannot list %s: %s\n", failed.string().c_str(),
                     error.message().c_str());
        return false;
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

// Files given directly, and every regular file below a given folder, in name
// order; all of them checked (readable, within the size limits, no two of one
// name) before the first is read, and all read before the program is touched.
bool CollectInputs(char** args, int count, std::vector<tessary::archive::PackInput>& inputs) {
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        const fs::path arg(args[i]);
        std::error_code error;
        if (fs::is_directory(arg, error)) {
            if (!CollectFolder(arg, files)) return false;
            continue;
        }
        const std::string why = Unpackable(arg);
        if (!why.empty()) {
            std::fprintf(stderr, "tessary-pack: cannot pack %s: %s\n", arg.string().c_str(),
                         why.c_str());
            return false;
        }
        files.push_back(arg);
    }
    if (files.empty()) {
        std::fprintf(stderr, "tessary-pack: nothing to pack: no files in what was given\n");
        return false;
    }
    std::set<std::string> seen;
    std::uint64_t total = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        if (!seen.insert(Folded(name)).second) {
            std::fprintf(stderr, "tessary-pack: two files are named %s\n", name.c_str());
            return false;
        }
        std::error_code error;
        const std::uint64_t size = fs::file_size(file, error);
        if (error) {
            std::fprintf(stderr, "tessary-pack: cannot pack %s: %s\n", file.string().c_str(),
                         error.message().c_str());
            return false;
        }
        if (size > tessary::platform::kWholeFileLimit) {
            std::fprintf(stderr,
                         "tessary-pack: cannot pack %s: its %llu bytes are over the %llu-byte "
                         "limit of an entry\n",
                         file.string().c_str(), static_cast<unsigned long long>(size),
                         static_cast<unsigned long long>(tessary::platform::kWholeFileLimit));
            return false;
        }
        total += size;
        if (total > INT32_MAX) {
            std::fprintf(stderr,
                         "tessary-pack: cannot pack these files: over %d bytes in all, more "
                         "than an archive holds\n",
                         INT32_MAX);
            return false;
        }
    }
    for (const fs::path& file : files) {
        tessary::archive::PackInput input;
        input.name = file.filename().string();
        if (!ReadAll(file, input.data)) return false;
        inputs.push_back(std::move(input));
    }
    return true;
}

int Append(const fs::path& program, char** args, int count) {
    std::vector<unsigned char> carrier;
    if (!ReadAll(program, carrier)) return 1;
    std::string why;
    const std::int64_t start = tessary::archive::OldArchiveStart(
        tessary::archive::SourceOverBytes(carrier.data(), carrier.size()), program.string(), why);
    if (start < 0) return Fail(why);
    // Everything is collected and read before the program is touched: any
    // failure on the way leaves it as it was.
    std::vector<tessary::archive::PackInput> inputs;
    if (!CollectInputs(args, count, inputs)) return 1;
    carrier.resize(static_cast<std::size_t>(start));
    std::vector<unsigned char> archive;
    if (!tessary::archive::BuildArchive(static_cast<std::int64_t>(carrier.size()), inputs, archive))
        return Fail("cannot pack these files (a name longer than 255 bytes, or over 2 GiB in all)");
    carrier.insert(carrier.end(), archive.begin(), archive.end());
    if (!ReplaceFile(program.string(), carrier))
        return Fail("cannot replace " + program.string() + ": " +
                    tessary::platform::ErrnoText(errno));
    std::printf("%zu files packed into %s\n", inputs.size(), program.string().c_str());
    return 0;
}

// True for an ELF program whose section table lists no symbol table: what
// `strip` leaves. Stripping rewrites a program from its own sections and drops
// whatever was appended, an archive included.
bool LooksStripped(const ByteSource& source) {
    unsigned char header[64];
    if (source.size < 64 || !source.read(0, header, sizeof header) ||
        std::memcmp(header,
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        header[4] != 2 || header[5] != 1)
        return false;
    auto le = [](const unsigned char* b, int width) {
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        return v;
    };
    const std::uint64_t table = le(header + 0x28, 8);
    const std::uint64_t entry_size = le(header + 0x3A, 2);
    const std::uint64_t count = le(header + 0x3C, 2);
    if (count == 0 || entry_size < 8) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        unsigned char type[4];
        const std::uint64_t at = table + i * entry_size + 4;  // sh_type
        if (at > static_cast<std::uint64_t>(source.size) - 4 ||
            !source.read(static_cast<std::int64_t>(at), type, sizeof type))
            return false;
        if (le(type, 4) == 2) return false;  // SHT_SYMTAB
    }
    return true;
}

// A refusal's reason, with a hint where a strip may be what removed the archive.
std::string WhyNoArchive(const ByteSource& source, const std::string& why) {
    if (why != "it carries no archive" || !LooksStripped(source)) return why;
    return why +
           " (it is stripped: a strip after packing drops the archive, so strip first, "
           "then pack)";
}

// The program opened for the readers; false after saying why it cannot be.
bool OpenCarrier(const fs::path& program, std::unique_ptr<FileSource>& out) {
    out = std::make_unique<FileSource>(program.string());
    if (out->open()) return true;
    const int error = errno;
    std::string reason;
    if (tessary::platform::CheckReadAccess(program.string(), reason) ==
        tessary::platform::ReadAccess::kMissing)
        reason = tessary::platform::ErrnoText(ENOENT);
    if (reason.empty()) reason = tessary::platform::ErrnoText(error);
    std::fprintf(stderr, "tessary-pack: cannot read %s: %s\n", program.string().c_str(),
                 reason.c_str());
    return false;
}

int List(const fs::path& program) {
    std::unique_ptr<FileSource> carrier;
    if (!OpenCarrier(program, carrier)) return 1;
    const std::string why = tessary::archive::ListEntries(
        carrier->source(), [](const Entry& entry, std::int64_t unpacked) {
            std::printf("%s\t%lld\t%lld\n", entry.name.c_str(),
                        static_cast<long long>(entry.stored_size - 4),
                        static_cast<long long>(unpacked));
        });
    if (!why.empty())
        return Fail("cannot list " + program.string() + ": " +
                    WhyNoArchive(carrier->source(), why));
    return 0;
}

int Extract(const fs::path& program, const std::string& name, const fs::path& out) {
    std::unique_ptr<FileSource> carrier;
    if (!OpenCarrier(program, carrier)) return 1;
    // Writing the entry over the program it comes from would lose the program.
    if (tessary::platform::SamePathObject(program.string(), out.string()))
        return Fail("cannot write " + out.string() + ": it is " + program.string() +
                    " itself, which is left unchanged");
    std::vector<unsigned char> data;
    bool not_found = false;
    const std::string why =
        tessary::archive::ExtractEntry(carrier->source(), name, data, &not_found);
    if (not_found) return Fail(why);
    if (!why.empty())
        return Fail("cannot extract " + name + " from " + program.string() + ": " +
                    WhyNoArchive(carrier->source(), why));
    if (!ReplaceFile(out.string(), data))
        return Fail("cannot write " + out.string() + ": " + tessary::platform::ErrnoText(errno));
    return 0;
}

// The usage text: on stdout with status 0 when asked for, on stderr with status 2
// after a command line it cannot run.
int Usage(std::FILE* to, int status) {
    std::fprintf(to,
                 "usage: tessary-pack append PROGRAM FILE_OR_FOLDER...\n"
                 "       tessary-pack list PROGRAM\n"
                 "       tessary-pack extract PROGRAM NAME OUT\n"
                 "\n"
                 "Appends files to a program built with the Tessary runtime as a packed\n"
                 "archive (replacing one already there), so that the program ships as one\n"
                 "file; lists an archive (name, packed size, unpacked size); or writes one\n"
                 "entry back out. Entries are named by their last path component.\n"
                 "\n"
                 "  -h, --help   show this text and end\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return Usage(stdout, 0);
    if (argc < 3) return Usage(stderr, 2);
    const std::string command = argv[1];
    if (command == "append" && argc >= 4) return Append(argv[2], argv + 3, argc - 3);
    if (command == "list" && argc == 3) return List(argv[2]);
    if (command == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
    return Usage(stderr, 2);
}
