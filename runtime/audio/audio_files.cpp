// Whole-file reads for the sound and music loaders.
#include "runtime/audio/audio_files.h"

#include "runtime/files/memory_files.h"

namespace tessary {

bool ReadAudioFile(const RtString& resolved, std::vector<unsigned char>& out) {
    // Straight to the block: resolving a memory-file name again could release
    // the very extraction it names.
    if (IsMemoryFileName(resolved.c_str())) {
        const MemoryBlockRef block = FindMemoryFile(resolved.c_str());
        if (!block) {
            return false;
        }
        out.assign(block->bytes.get(), block->bytes.get() + block->size);
        return true;
    }
    return ReadWholeFile(resolved, out);
}

}  // namespace tessary
