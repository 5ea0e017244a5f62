// SPDX-License-Identifier: Zlib
// What a frame drew, call by call, which a session replay compares with the recorded
// frame to find the first frame, and the first call in it, where a program starts
// drawing something else: each draw call's kind and arguments, the clear colour each
// frame starts with, and a hash of the pixels of each image loaded into a slot. Off
// unless a journal asks for it, so drawing pays one test per call.
//
// A new kind of draw call adds its kind below and notes itself with NoteDrawCall (up
// to five numbers) or AddDrawCall (up to kMaxDrawArguments); whole numbers are
// journaled compactly, others as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessary {

enum DrawKind {
    kDrawImage = 1,   // slot, x, y
    kDrawRectangle,   // x, y, w, h, colour
    kDrawBlend,       // level
    kDrawText,        // corners, alpha, first x, first y, hash of the corners
    kDrawClear,       // colour (SetClearColour's, and each frame's clear: -1 for none)
    kDrawSlotPixels,  // slot, hash of its image's pixels
    kDrawImageEx,     // slot, x, y, then DrawImageOptions in their order
};

inline constexpr int kMaxDrawArguments = 16;
// Calls listed one by one in a frame; those beyond are summed into one hash.
inline constexpr int kMaxListedDrawCalls = 4096;

struct DrawCall {
    int kind = 0;
    int count = 0;
    double arguments[kMaxDrawArguments] = {};
    bool operator==(const DrawCall&) const = default;
};

struct DrawFrame {
    std::vector<DrawCall> calls;
    std::uint64_t rest_sum = 0;  // the calls past kMaxListedDrawCalls
    std::int64_t rest_count = 0;
    bool operator==(const DrawFrame&) const = default;
};

struct DrawChecksumState {
    bool on = false;
    DrawFrame frame;
};

inline DrawChecksumState g_draw_checksum;

// Starts a fresh frame (on) or stops noting calls (off).
void SetDrawChecksumOn(bool on);
// A 64-bit hash of the calls noted since the frame started.
std::uint64_t DrawChecksum();
// The calls noted since the frame started.
const DrawFrame& CurrentDrawFrame();
// Adds one call: its kind and its arguments, in order (at most kMaxDrawArguments).
void AddDrawCall(int kind, const double* arguments, int count);
// Notes the pixels an image brought into a slot (rows of `row_bytes`, `stride` apart).
void NoteSlotPixels(int slot, const unsigned char* pixels, int rows, std::size_t row_bytes,
                    std::size_t stride);

// A frame's calls as journal bytes, each number as its difference from the same call
// of `previous` (the frame before), so a frame like the one before costs little.
void EncodeDrawFrame(const DrawFrame& frame, const DrawFrame& previous,
                     std::vector<std::uint8_t>& out);
// The reverse; false when the bytes are no frame's.
bool DecodeDrawFrame(const std::uint8_t* data, std::size_t size, const DrawFrame& previous,
                     DrawFrame& out);
// What differs first between the frame drawn and the recorded one, in words ("it drew
// slot 12 at (400, 300) where the journal has (398, 300)"); empty when they are equal.
std::string DescribeDrawDifference(const DrawFrame& drawn, const DrawFrame& recorded);

inline void NoteDrawCall(int kind, double a = 0, double b = 0, double c = 0, double d = 0,
                         double e = 0) {
    if (!g_draw_checksum.on) return;
    const double arguments[5] = {a, b, c, d, e};
    AddDrawCall(kind, arguments, 5);
}

}  // namespace tessary
