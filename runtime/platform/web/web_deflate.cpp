// SPDX-License-Identifier: Zlib
// zlib-format buffers on the web (see deflate.h): written by our own fixed-code
// deflate (fixed_deflate.h), read through the browser's DecompressionStream, which
// the program waits for through Asyncify.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/platform/deflate.h"
#include "runtime/platform/fixed_deflate.h"

namespace tessary::platform {
namespace {

// clang-format off

// Runs data[0, size) through a (de)compression stream; returns a malloc'ed block
// (its size written to *out_size), or 0. A stream longer than limit fails.
EM_ASYNC_JS(unsigned char*, RunStream,
            (int inflate, const unsigned char* data, int size, int limit, int* out_size), {
    try {
        var stream = inflate ? new DecompressionStream('deflate')
                             : new CompressionStream('deflate');
        var writer = stream.writable.getWriter();
        writer.write(HEAPU8.slice(data, data + size)).catch(function () {});
        writer.close().catch(function () {});
        var reader = stream.readable.getReader();
        var parts = [];
        var total = 0;
        for (;;) {
            var step = await reader.read();
            if (step.done) break;
            total += step.value.length;
            if (total > limit) { reader.cancel().catch(function () {}); return 0; }
            parts.push(step.value);
        }
        var out = _malloc(Math.max(total, 1));
        if (!out) return 0;
        var at = out;
        for (var i = 0; i < parts.length; i++) { HEAPU8.set(parts[i], at); at += parts[i].length; }
        HEAP32[out_size >> 2] = total;
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

// Compressed at once by our own fixed-code deflate, where a compression stream would
// have the program wait, which a recording cannot do from every place it writes (its
// last chunk is written as the program exits).
bool DeflateBuffer(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    FixedDeflate(data, size, out);
    return true;
}

bool InflateBuffer(const std::uint8_t* data, std::size_t size, std::uint8_t* out,
                   std::size_t length) {
    if (size > 0x7FFFFFFF || length > 0x7FFFFFFF) return false;
    int produced = 0;
    unsigned char* block =
        RunStream(1, data, static_cast<int>(size), static_cast<int>(length), &produced);
    if (block == nullptr) return false;
    const bool exact = static_cast<std::size_t>(produced) == length;
    if (exact) std::copy(block, block + length, out);
    std::free(block);
    return exact;
}

}  // namespace tessary::platform
