// SPDX-License-Identifier: Zlib
// tessary-pack: appends a packed archive of files to a program so that it ships
// as one file, lists an archive, or extracts one entry.
//
//   tessary-pack append PROGRAM FILE_OR_FOLDER...   (replaces an archive already there)
//   tessary-pack list PROGRAM                       (name, packed size, unpacked size)
//   tessary-pack extract PROGRAM NAME OUT
//
// Entries are named by their final path component, as the runtime looks them up.
// The program is rewritten through a temporary file beside it and a rename, and
// an existing archive is replaced only when removing it cannot cut into the
// program's own bytes.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/files/archive_format.h"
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

std::uint64_t LoadLE(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t width) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width && at + i < bytes.size(); ++i)
        v |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
    return v;
}

// Where a little-endian ELF program's own contents end: the furthest of its
// segments' file bytes and its section header table. 0 for anything else.
std::uint64_t ElfEnd(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 64 ||
        std::memcmp(bytes.data(),
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        bytes[5] != 1)
        return 0;
    const bool wide = bytes[4] == 2;
    const std::size_t word = wide ? 8 : 4;
    const std::uint64_t ph_offset = LoadLE(bytes, wide ? 0x20 : 0x1C, word);
    const std::uint64_t sh_offset = LoadLE(bytes, wide ? 0x28 : 0x20, word);
    const std::uint64_t ph_size = LoadLE(bytes, wide ? 0x36 : 0x2A, 2);
    const std::uint64_t ph_count = LoadLE(bytes, wide ? 0x38 : 0x2C, 2);
    const std::uint64_t sh_size = LoadLE(bytes, wide ? 0x3A : 0x2E, 2);
    const std::uint64_t sh_count = LoadLE(bytes, wide ? 0x3C : 0x30, 2);
    std::uint64_t end = sh_offset + sh_size * sh_count;
    for (std::uint64_t i = 0; i < ph_count; ++i) {
        const std::uint64_t at = ph_offset + i * ph_size;
        if (at > bytes.size()) break;
        const std::size_t header = static_cast<std::size_t>(at);
        const std::uint64_t offset = LoadLE(bytes, header + (wide ? 0x08 : 0x04), word);
        const std::uint64_t size = LoadLE(bytes, header + (wide ? 0x20 : 0x10), word);
        end = std::max(end, offset + size);
    }
    return end;
}

ByteSource SourceOver(const std::vector<unsigned char>& bytes) {
    ByteSource source;
    source.size = static_cast<std::int64_t>(bytes.size());
    source.read = [&bytes](std::int64_t offset, void* buffer, std::size_t n) {
        if (offset < 0 || static_cast<std::uint64_t>(offset) + n > bytes.size()) return false;
        std::memcpy(buffer, bytes.data() + offset, n);
        return true;
    };
    return source;
}

bool ReadEntries(const ByteSource& source, std::vector<Entry>& entries) {
    std::int64_t directory_start = 0;
    if (tessary::archive::ReadTrailer(source, directory_start) !=
        tessary::archive::TrailerStatus::kValid)
        return false;
    return tessary::archive::WalkDirectory(source, directory_start, [&](const Entry& entry) {
        entries.push_back(entry);
        return false;
    });
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto fold = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return fold(x) == fold(y);
           });
}

// Files given directly, and every regular file below a given folder, in name order.
bool CollectInputs(char** args, int count, std::vector<tessary::archive::PackInput>& inputs) {
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        const fs::path arg(args[i]);
        std::error_code error;
        if (fs::is_directory(arg, error)) {
            std::vector<fs::path> found;
            for (const auto& item : fs::recursive_directory_iterator(arg, error))
                if (item.is_regular_file()) found.push_back(item.path());
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(arg);
        }
    }
    std::set<std::string> seen;
    for (const fs::path& file : files) {
        tessary::archive::PackInput input;
        input.name = file.filename().string();
        std::string folded = input.name;
        std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        if (!seen.insert(folded).second) {
            std::fprintf(stderr, "tessary-pack: two files are named %s\n", input.name.c_str());
            return false;
        }
        if (!ReadAll(file, input.data)) return false;
        inputs.push_back(std::move(input));
    }
    return true;
}

int Append(const fs::path& program, char** args, int count) {
    std::vector<unsigned char> carrier;
    if (!ReadAll(program, carrier)) return 1;
    const std::int64_t start = tessary::archive::ArchiveStart(SourceOver(carrier));
    if (start < 0)
        return Fail(program.string() +
                    " ends in an archive this tool did not lay out; "
                    "removing it could cut into the program, so it is left unchanged");
    const std::uint64_t code_end = ElfEnd(carrier);
    // Only a program's own headers tell where its bytes end; in any other file
    // a tail that reads as an archive may be forged, and removing it would cut
    // into the file.
    if (code_end == 0 && static_cast<std::size_t>(start) < carrier.size())
        return Fail(program.string() +
                    " is not a program this tool can read, and it ends in what reads as an "
                    "archive; removing that could cut into the file, so it is left unchanged");
    if (static_cast<std::uint64_t>(start) < code_end)
        return Fail(program.string() + " ends in an archive that claims to start at byte " +
                    std::to_string(start) + ", inside the program's own code (which ends at byte " +
                    std::to_string(code_end) + "); it is left unchanged");
    carrier.resize(static_cast<std::size_t>(start));
    std::vector<tessary::archive::PackInput> inputs;
    if (!CollectInputs(args, count, inputs)) return 1;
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

int List(const fs::path& program) {
    std::vector<unsigned char> carrier;
    if (!ReadAll(program, carrier)) return 1;
    const ByteSource source = SourceOver(carrier);
    std::vector<Entry> entries;
    if (!ReadEntries(source, entries)) return Fail(program.string() + " carries no valid archive");
    for (const Entry& entry : entries)
        std::printf("%s\t%lld\t%lld\n", entry.name.c_str(),
                    static_cast<long long>(entry.stored_size - 4),
                    static_cast<long long>(tessary::archive::UnpackedSize(source, entry)));
    return 0;
}

int Extract(const fs::path& program, const std::string& name, const fs::path& out) {
    std::vector<unsigned char> carrier;
    if (!ReadAll(program, carrier)) return 1;
    const ByteSource source = SourceOver(carrier);
    std::vector<Entry> entries;
    if (!ReadEntries(source, entries)) return Fail(program.string() + " carries no valid archive");
    for (const Entry& entry : entries) {
        if (!SameNameIgnoringCase(entry.name, name)) continue;
        const std::int64_t size = tessary::archive::UnpackedSize(source, entry);
        std::vector<unsigned char> data(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)) +
                                        1);
        if (size < 0 || !tessary::archive::UnpackEntry(source, entry, data.data(),
                                                       static_cast<std::size_t>(size)))
            return Fail("entry " + name + " is damaged");
        data.resize(static_cast<std::size_t>(size));
        if (!ReplaceFile(out.string(), data))
            return Fail("cannot write " + out.string() + ": " +
                        tessary::platform::ErrnoText(errno));
        return 0;
    }
    return Fail("no entry named " + name);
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
