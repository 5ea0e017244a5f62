// SPDX-License-Identifier: Zlib
// zlib-format buffers on the web (see deflate.h): written as stored blocks,
// read through the browser's DecompressionStream, which the program waits for
// through Asyncify.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/platform/deflate.h"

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

// Stored (uncompressed) deflate blocks in a zlib stream: written at once, where
// a compression stream would have the program wait, which a recording cannot do
// from every place it writes (its last chunk is written as the program exits).
bool DeflateBuffer(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    out.clear();
    out.reserve(size + size / 65535 * 5 + 11);
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // fastest; header check bits make 0x7801 a multiple of 31
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(size - at, 65535);
        out.push_back(at + n == size ? 1 : 0);  // the last block's flag, stored type
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), data + at, data + at + n);
        at += n;
    } while (at < size);
    std::uint32_t a = 1, b = 0;  // Adler-32 of the data
    for (std::size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(adler >> shift));
    }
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
