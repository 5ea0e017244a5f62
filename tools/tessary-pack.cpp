// tessary-pack: appends a packed archive of files to a program so that it ships
// as one file, lists an archive, or extracts one entry.
//
//   tessary-pack append PROGRAM FILE_OR_FOLDER...   (replaces an archive already there)
//   tessary-pack list PROGRAM                       (name, packed size, unpacked size)
//   tessary-pack extract PROGRAM NAME OUT
//
// Entries are named by their final path component, as the runtime looks them up.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/files/archive_format.h"

namespace fs = std::filesystem;
using tessary::archive::ByteSource;
using tessary::archive::Entry;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "tessary-pack: %s\n", message.c_str());
    return 1;
}

bool ReadAll(const fs::path& path, std::vector<unsigned char>& out) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return false;
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<std::size_t>(in.gcount()) == out.size();
}

bool WriteAll(const fs::path& path, const std::vector<unsigned char>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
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
    if (tessary::archive::ReadTrailer(source, directory_start) != tessary::archive::TrailerStatus::kValid)
        return false;
    return tessary::archive::WalkDirectory(source, directory_start, [&](const Entry& entry) {
        entries.push_back(entry);
        return false;
    });
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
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
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (!seen.insert(folded).second) {
            std::fprintf(stderr, "tessary-pack: two files are named %s\n", input.name.c_str());
            return false;
        }
        if (!ReadAll(file, input.data)) {
            std::fprintf(stderr, "tessary-pack: cannot read %s\n", file.string().c_str());
            return false;
        }
        inputs.push_back(std::move(input));
    }
    return true;
}

int Append(const fs::path& program, char** args, int count) {
    std::vector<unsigned char> carrier;
    if (!ReadAll(program, carrier)) return Fail("cannot read " + program.string());
    carrier.resize(static_cast<std::size_t>(tessary::archive::ArchiveStart(SourceOver(carrier))));
    std::vector<tessary::archive::PackInput> inputs;
    if (!CollectInputs(args, count, inputs)) return 1;
    std::vector<unsigned char> archive;
    if (!tessary::archive::BuildArchive(static_cast<std::int64_t>(carrier.size()), inputs, archive))
        return Fail("cannot pack these files (a name longer than 255 bytes, or over 2 GiB in all)");
    carrier.insert(carrier.end(), archive.begin(), archive.end());
    // Written beside the program and renamed over it, keeping its permissions.
    const fs::path temp = program.string() + ".pack-tmp";
    std::error_code error;
    const fs::perms perms = fs::status(program, error).permissions();
    if (!WriteAll(temp, carrier)) return Fail("cannot write " + temp.string());
    fs::permissions(temp, perms, error);
    fs::rename(temp, program, error);
    if (error) return Fail("cannot replace " + program.string());
    std::printf("%zu files packed into %s\n", inputs.size(), program.string().c_str());
    return 0;
}

int List(const fs::path& program) {
    std::vector<unsigned char> carrier;
    if (!ReadAll(program, carrier)) return Fail("cannot read " + program.string());
    const ByteSource source = SourceOver(carrier);
    std::vector<Entry> entries;
    if (!ReadEntries(source, entries)) return Fail(program.string() + " carries no valid archive");
    for (const Entry& entry : entries)
        std::printf("%s\t%lld\t%lld\n", entry.name.c_str(), static_cast<long long>(entry.stored_size - 4),
                    static_cast<long long>(tessary::archive::UnpackedSize(source, entry)));
    return 0;
}

int Extract(const fs::path& program, const std::string& name, const fs::path& out) {
    std::vector<unsigned char> carrier;
    if (!ReadAll(program, carrier)) return Fail("cannot read " + program.string());
    const ByteSource source = SourceOver(carrier);
    std::vector<Entry> entries;
    if (!ReadEntries(source, entries)) return Fail(program.string() + " carries no valid archive");
    for (const Entry& entry : entries) {
        if (!SameNameIgnoringCase(entry.name, name)) continue;
        const std::int64_t size = tessary::archive::UnpackedSize(source, entry);
        std::vector<unsigned char> data(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)) + 1);
        if (size < 0 || !tessary::archive::UnpackEntry(source, entry, data.data(), static_cast<std::size_t>(size)))
            return Fail("entry " + name + " is damaged");
        data.resize(static_cast<std::size_t>(size));
        if (!WriteAll(out, data)) return Fail("cannot write " + out.string());
        return 0;
    }
    return Fail("no entry named " + name);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: tessary-pack append PROGRAM FILE_OR_FOLDER...\n"
                 "       tessary-pack list PROGRAM\n"
                 "       tessary-pack extract PROGRAM NAME OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    if (command == "append" && argc >= 4) return Append(argv[2], argv + 3, argc - 3);
    if (command == "list" && argc == 3) return List(argv[2]);
    if (command == "extract" && argc == 5) return Extract(argv[2], argv[3], argv[4]);
    return Usage();
}
