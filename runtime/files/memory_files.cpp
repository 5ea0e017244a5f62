// SPDX-License-Identifier: Zlib
// Memory-file registry and naming: the runtime hands out "mem://" names only for
// blocks it registered, and resolves a name back to a block only through that
// registry, so no text can make a reader touch memory it was not given.
#include "runtime/files/memory_files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "runtime/core/log.h"
#include "runtime/files/paths_internal.h"
#include "runtime/platform/fs.h"

namespace tessary {

namespace {

constexpr char kPrefix[] = "mem://";
// sizeof counts the terminating NUL, so the prefix length is 7 - 1 = 6.
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;

// Keyed by the address of a block's bytes, the same number its name carries. The registry's own
// reference keeps the block alive, so that address cannot be reused while the entry exists.
std::map<std::uintptr_t, std::shared_ptr<MemoryBlock>>& Registry() {
    static std::map<std::uintptr_t, std::shared_ptr<MemoryBlock>> registry;
    return registry;
}

// -1 for anything but a hex digit, which is how ParseHexField finds the end of a field.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading blanks, then 1 to 16 hex digits.
const char* ParseHexField(const char* text, std::uint64_t& value) {
    while (*text == ' ') ++text;
    value = 0;
    int digits = 0;
    for (int d; (d = HexValue(*text)) >= 0; ++text) {
        // Sixteen digits of 4 bits fill the 64-bit value; a 17th would push the top digit out, so
        // the field is refused. Leading zeros count as digits too.
        if (++digits > 16) return nullptr;
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    // Returns where the field ended, for the caller to check what follows: "  1a." gives 26 and a
    // pointer to the '.'.
    return digits > 0 ? text : nullptr;
}

// The address field follows the '.', wherever the length field ends: 64-bit
// addresses are wider than the 8 columns of the name format.
bool ParseName(const char* name, std::uint64_t& length, std::uint64_t& address) {
    if (!IsMemoryFileName(name)) return false;
    const char* rest = ParseHexField(name + kPrefixLength, length);
    if (rest == nullptr || *rest != '.') return false;
    rest = ParseHexField(rest + 1, address);
    // Text left after the address makes the whole name invalid.
    return rest != nullptr && *rest == '\0';
}

}  // namespace

std::shared_ptr<MemoryBlock> NewMemoryBlock(std::size_t size) {
    auto block = std::make_shared<MemoryBlock>();
    // make_unique zeroes the bytes. An empty block still gets one byte, so that it has an address
    // of its own to be registered under.
    block->bytes = std::make_unique<unsigned char[]>(size > 0 ? size : 1);
    block->size = size;
    return block;
}

// Unlike NewMemoryBlock, gives null when the bytes cannot be allocated and leaves them
// uninitialized, so the caller must fill them before anything reads them.
std::shared_ptr<MemoryBlock> NewBlockToFill(std::size_t size) {
    unsigned char* bytes = new (std::nothrow) unsigned char[size > 0 ? size : 1];
    if (bytes == nullptr) return nullptr;
    auto block = std::make_shared<MemoryBlock>();
    block->bytes.reset(bytes);
    block->size = size;
    return block;
}

RtString MakeMemoryFile(std::shared_ptr<MemoryBlock> block) {
    // The name carries the length as a 32-bit value, so a larger block gets an empty name and is
    // not registered.
    if (!block || block->size > UINT32_MAX) return RtString();
    char name[64];
    // The width pads with blanks, which ParseHexField skips: a 26-byte block has the length field
    // "      1a".
    std::snprintf(name, sizeof name, "mem://%8x.%8lx", static_cast<unsigned>(block->size),
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block->bytes.get())));
    // std::move is only a cast here; the block is handed over by the assignment itself, after the
    // key has been read from it.
    Registry()[reinterpret_cast<std::uintptr_t>(block->bytes.get())] = std::move(block);
    return RtString(name);
}

// Copies the data, so the caller's buffer may go away afterwards. With size 0, `data` is not
// touched.
RtString MakeMemoryFile(const void* data, std::size_t size) {
    auto block = NewMemoryBlock(size);
    if (size > 0) std::memcpy(block->bytes.get(), data, size);
    return MakeMemoryFile(std::move(block));
}

// Drops only the registry's reference: the name stops resolving at once, while a holder such as an
// open channel can go on reading the block.
void ReleaseMemoryFile(const MemoryBlock* block) {
    if (block != nullptr) Registry().erase(reinterpret_cast<std::uintptr_t>(block->bytes.get()));
}

void ReleaseMemoryFile(const RtString& name) {
    ReleaseMemoryFile(FindMemoryFile(name.c_str()).get());
}

// Tests the prefix alone, case-sensitively; a name that passes may still have no registered block.
bool IsMemoryFileName(const char* path) {
    return path != nullptr && std::strncmp(path, kPrefix, kPrefixLength) == 0;
}

MemoryBlockRef FindMemoryFile(const char* name) {
    std::uint64_t length = 0, address = 0;
    if (!ParseName(name, length, address)) return nullptr;
    const auto found = Registry().find(static_cast<std::uintptr_t>(address));
    // The address serves only as a lookup key and is never dereferenced. The length must match as
    // well, so a name whose address now belongs to a block of another size finds nothing.
    if (found == Registry().end() || found->second->size != length) return nullptr;
    return found->second;
}

// The pointer handed out is borrowed: the local reference ends on return, so the data lasts only
// while the registry or another holder keeps the block.
bool OpenMemoryFile(const char* name, const unsigned char** data, std::size_t* size) {
    const MemoryBlockRef block = FindMemoryFile(name);
    if (!block) return false;
    *data = block->bytes.get();
    *size = block->size;
    return true;
}

bool ReadResolvedFile(const RtString& resolved, std::vector<unsigned char>& out) {
    if (IsMemoryFileName(resolved.c_str())) {
        const MemoryBlockRef block = FindMemoryFile(resolved.c_str());
        if (!block) return false;
        // A copy, so `out` stays valid after the memory file is released.
        out.assign(block->bytes.get(), block->bytes.get() + block->size);
        return true;
    }
    const std::string disk_path = PlatformPath(resolved.c_str());
    int error = 0;
    std::int64_t size = -1;
    if (platform::ReadFileWhole(disk_path, out, error, size)) return true;
    // A file over the size limit gets its own message, giving its size and the limit in place of
    // the plain error.
    if (error == EFBIG)
        WriteLogF(
            "cannot read %s: its %lld bytes are over the %llu-byte limit of a whole-file read\n",
            disk_path.c_str(), static_cast<long long>(size),
            static_cast<unsigned long long>(platform::kWholeFileLimit));
    else
        LogFileFailure("read", disk_path, error);
    return false;
}

bool ReadWholeFile(const RtString& path, std::vector<unsigned char>& out) {
    // ResolveFile rewrites its argument, so it works on a copy and the log can still name the path
    // as given.
    RtString resolved = path;
    if (!ResolveFile(resolved)) {
        LogFileFailure("read", path.c_str(), ENOENT);
        return false;
    }
    return ReadResolvedFile(resolved, out);
}

}  // namespace tessary
