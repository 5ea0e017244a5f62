// SPDX-License-Identifier: Zlib
// The channel table: opening by mode, closing (with the create-mode commit),
// seeking, the state queries, and the shared byte read and write rules.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/files/channel_table.h"
#include "runtime/files/channels_internal.h"
#include "runtime/files/paths_internal.h"
#include "runtime/platform/fs.h"

namespace tessary {

using channel_detail::AddWrapping;
using channel_detail::Channel;

namespace {

std::array<Channel, kChannelCount> g_channels;

int CloseRecord(Channel& channel) {
    int result = 0;
    if (channel.file.handle != platform::kNoFile) {
        if (!channel.save.temp.empty()) {
            // The commit: the finished temporary replaces the target in one rename.
            // A save that failed anywhere is discarded and the target stays as it was.
            channel.save.handle = channel.file.handle;
            channel.save.failed = channel.save.failed || channel.save_failed;
            result = CommitReplacingSave(channel.save) ? 1 : 0;
            if (result == 0) RaiseError(kErrNoFile);
        } else {
            result = platform::Close(channel.file.handle);
        }
    }
    channel = Channel();
    return result;
}

int OpenForRead(Channel& channel, const RtString& path) {
    RtString resolved = path;
    if (!ResolveFile(resolved)) {
        LogFileFailure("open", path.c_str(), ENOENT);
        RaiseError(kErrNoFile);
        return 0;
    }
    if (IsMemoryFileName(resolved.c_str())) {
        channel.hold = FindMemoryFile(resolved.c_str());
        if (!channel.hold) {
            LogFileFailure("open", path.c_str(), ENOENT);
            RaiseError(kErrNoFile);
            return 0;
        }
        channel.file.memory = channel.hold->bytes.get();
        channel.file.size = static_cast<std::int64_t>(channel.hold->size);
        return 1;
    }
    // A disk file that resolved but will not open fails without an error code;
    // something that is no regular file (a FIFO, a device) is refused with one.
    const std::string disk_path = PlatformPath(resolved.c_str());
    channel.file.handle = platform::OpenRead(disk_path);
    if (channel.file.handle == platform::kNoFile) {
        const int error = errno;
        const bool regular = platform::IsRegularFile(disk_path);
        LogFileFailure("open", disk_path, regular ? error : EINVAL);
        if (!regular) RaiseError(kErrNoFile);
        return 0;
    }
    channel.path = path.c_str();
    channel.file.size = platform::FileSize(channel.file.handle);
    return 1;
}

int OpenForCreate(Channel& channel, const RtString& path) {
    if (!BeginReplacingSave(path, channel.save)) {
        RaiseError(kErrNoFile);
        return 0;
    }
    channel.file.handle = channel.save.handle;
    channel.path = channel.save.path;
    return 1;
}

int OpenForAppend(Channel& channel, const RtString& path) {
    channel.file.handle = platform::OpenAppend(PlatformPath(path.c_str()));
    if (channel.file.handle == platform::kNoFile) {
        LogFileFailure("open", path.c_str(), errno);
        RaiseError(kErrNoFile);
        return 0;
    }
    channel.path = path.c_str();
    return 1;
}

}  // namespace

namespace channel_detail {

// Positions come from game code; extreme seeks wrap instead of overflowing.
std::int64_t AddWrapping(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

Channel* CheckedChannel(unsigned ch) {
    if (ch < kChannelCount) return &g_channels[ch];
    RaiseError(kErrOutOfMemory);
    EndProgramAfterError();
    return nullptr;
}

void FailFileAccess(const Channel& channel, const char* action, int error) {
    LogFileFailure(action, channel.path, error);
    RaiseError(kErrNoFile);
    EndProgramAfterError();
}

bool ReadBytes(Channel& channel, unsigned char* buffer, std::size_t n) {
    RtFile& file = channel.file;
    std::memset(buffer, 0, n);
    errno = 0;  // stays 0 for a read past the end
    if (file.handle != platform::kNoFile) {
        file.position = AddWrapping(file.position, static_cast<std::int64_t>(n));
        if (platform::Read(file.handle, buffer, n) == static_cast<std::int64_t>(n)) return true;
    } else if (file.memory != nullptr && file.position >= 0 && file.position <= file.size) {
        // A memory file serves what remains, however little.
        const std::int64_t count =
            std::min(static_cast<std::int64_t>(n), file.size - file.position);
        std::memcpy(buffer, file.memory + file.position, static_cast<std::size_t>(count));
        file.position += count;
        return true;
    }
    FailFileAccess(channel, "read", errno);
    return false;
}

bool ReadAvailable(Channel& channel, std::size_t n, std::vector<unsigned char>& out) {
    RtFile& file = channel.file;
    out.clear();
    errno = 0;
    if (file.handle != platform::kNoFile) {
        constexpr std::size_t kChunk = 64 * 1024;
        file.position = AddWrapping(file.position, static_cast<std::int64_t>(n));
        bool whole = true;
        while (whole && out.size() < n) {
            const std::size_t at = out.size();
            const std::size_t ask = std::min(kChunk, n - at);
            out.resize(at + ask);
            whole =
                platform::Read(file.handle, out.data() + at, ask) == static_cast<std::int64_t>(ask);
        }
        if (whole) return true;
    } else if (file.memory != nullptr && file.position >= 0 && file.position <= file.size) {
        const std::int64_t count =
            std::min(static_cast<std::int64_t>(std::min<std::uint64_t>(n, INT64_MAX)),
                     file.size - file.position);
        out.assign(file.memory + file.position, file.memory + file.position + count);
        file.position += count;
        return true;
    }
    const int error = errno;
    out.clear();
    FailFileAccess(channel, "read", error);
    return false;
}

bool WriteBytes(Channel& channel, const void* data, std::size_t n) {
    errno = EBADF;  // a channel with no disk file open
    if (channel.file.handle != platform::kNoFile &&
        platform::Write(channel.file.handle, data, n) == static_cast<std::int64_t>(n))
        return true;
    const int error = errno;
    // Whatever closes the channel now (the program end included) must not
    // commit a half-written save.
    channel.save_failed = true;
    FailFileAccess(channel, "write", error);
    return false;
}

}  // namespace channel_detail

int OpenChannel(unsigned ch, const RtString& path, int mode) {
    ClearError();
    if (ch >= kChannelCount) {
        RaiseError(kErrOutOfMemory);
        return 0;
    }
    Channel& channel = g_channels[ch];
    CloseRecord(channel);
    if (mode >= ModeRead) return OpenForRead(channel, path);
    if (IsMemoryFileName(path.c_str()) || path.Empty()) {
        RaiseError(kErrNoFile);
        return 0;
    }
    return mode == ModeCreate ? OpenForCreate(channel, path) : OpenForAppend(channel, path);
}

int CloseChannel(unsigned ch) {
    ClearError();
    Channel* channel = channel_detail::CheckedChannel(ch);
    return channel != nullptr ? CloseRecord(*channel) : 0;
}

void CloseAllChannels() {
    for (Channel& channel : g_channels) CloseRecord(channel);
}

int FreeChannel() {
    for (unsigned ch = 0; ch < kChannelCount; ++ch)
        if (g_channels[ch].file.handle == platform::kNoFile) return static_cast<int>(ch);
    return -1;
}

int ChannelAtEnd(unsigned ch) {
    if (ch >= kChannelCount) return 1;
    const RtFile& file = g_channels[ch].file;
    return file.size <= file.position ? 1 : 0;
}

std::int64_t ChannelPosition(unsigned ch) {
    const Channel* channel = channel_detail::CheckedChannel(ch);
    return channel != nullptr ? channel->file.position : 0;
}

void SeekChannel(unsigned ch, std::int64_t offset, int origin) {
    Channel* channel = channel_detail::CheckedChannel(ch);
    if (channel == nullptr) return;
    RtFile& file = channel->file;
    if (file.handle == platform::kNoFile && file.memory == nullptr) return;
    if (origin < 0)
        file.position = AddWrapping(file.size, offset);
    else if (origin > 0)
        file.position = AddWrapping(file.position, offset);
    else
        file.position = offset;
    // No file has a position before its start: such a seek stops at 0, so the
    // record and the platform file pointer always agree.
    if (file.position < 0) file.position = 0;
    if (file.handle != platform::kNoFile) platform::Seek(file.handle, file.position);
}

}  // namespace tessary
