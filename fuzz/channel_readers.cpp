// SPDX-License-Identifier: Zlib
// Fuzz target: arbitrary files read through the channel readers. The input's
// first byte gives the length of an operation script (up to 31 bytes), the
// script follows, and the rest is the file;
// the script runs on the file as a memory file and as a disk file. A read is
// made only where the channel rules let it succeed (a read past the end of a
// disk file ends the program by design), so any crash, over-read, sanitizer
// report or leak is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/files/channels.h"
#include "runtime/files/memory_files.h"
#include "runtime/platform/fs.h"

namespace {

using namespace tessary;

// Each script byte picks an operation (low nibble) and an argument (high nibble).
void RunScript(unsigned ch, std::int64_t size, const std::uint8_t* script, std::size_t length,
               bool disk) {
    for (std::size_t i = 0; i < length; ++i) {
        const int op = script[i] & 15;
        const int arg = script[i] >> 4;
        const std::int64_t left = size - ChannelPosition(ch);
        // A memory file serves short reads; a disk file must hold every byte.
        auto can_read = [&](std::int64_t n) { return disk ? left >= n : left >= 0; };
        RtString text;
        int whole = 0;
        double real = 0;
        switch (op) {
            case 0:
                SeekChannel(ch, arg - 4, 0);
                break;
            case 1:
                SeekChannel(ch, -arg, -1);
                break;
            case 2:
                SeekChannel(ch, arg - 8, 1);
                break;
            case 3:
                if (left > 0) ReadLine(ch, text);
                break;
            case 4:
                if (left > 0) ReadLineInt(ch, whole);
                break;
            case 5:
                if (left > 0) ReadLineReal(ch, real);
                break;
            case 6:
                if (can_read(arg * 37)) ReadText(ch, text, arg * 37);
                break;
            case 7:
                if (can_read(4)) ReadFloat32(ch, real);
                break;
            case 8:
                if (can_read(8)) ReadFloat64(ch, real);
                break;
            case 9:
                if (can_read(4)) ReadInt32(ch, whole);
                break;
            case 10:
                if (can_read(4)) ReadUInt32(ch, whole);
                break;
            case 11:
                if (can_read(2)) ReadInt16(ch, whole);
                break;
            case 12:
                if (can_read(2)) ReadUInt16(ch, whole);
                break;
            case 13:
                if (can_read(1)) ReadInt8(ch, whole);
                break;
            case 14:
                if (can_read(1)) ReadUInt8(ch, whole);
                break;
            default:
                ChannelAtEnd(ch);
                break;
        }
        // Touch what a read produced so a short or stale buffer shows up.
        unsigned sum = 0;
        for (std::uint32_t k = 0; k < text.Length(); ++k)
            sum += static_cast<unsigned char>(text[k]);
        static_cast<void>(sum);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t script_length = std::min<std::size_t>(data[0] % 32, size - 1);
    const std::uint8_t* script = data + 1;
    const std::uint8_t* file = script + script_length;
    const std::size_t file_size = size - 1 - script_length;

    const RtString memory = MakeMemoryFile(file, file_size);
    if (OpenChannel(0, memory, ModeRead) == 1)
        RunScript(0, static_cast<std::int64_t>(file_size), script, script_length, false);
    CloseChannel(0);
    ReleaseMemoryFile(memory);

    const std::string path = platform::TempFolder() + "fuzz_channel_readers.bin";
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file, 1, file_size, out);
        std::fclose(out);
        if (OpenChannel(1, RtString(path.c_str()), ModeRead) == 1)
            RunScript(1, static_cast<std::int64_t>(file_size), script, script_length, true);
        CloseChannel(1);
    }
    return 0;
}
