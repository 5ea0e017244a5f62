// SPDX-License-Identifier: Zlib
// File channels: eight numbered channels that game code opens on a path, reads
// and writes typed values through (little-endian, fixed widths), and closes.
//
// Faults: a channel number above 7 is error 7 (fatal except in OpenChannel); a
// read or write that cannot be served is error 3 and ends the program.
#pragma once

#include <cstdint>

#include "runtime/values/rt_string.h"

namespace tessary {

// Open mode: reads an existing file (any mode of 1 or more).
constexpr int ModeRead = 1;
// Open mode: creates the file, replacing one that is there when the channel closes.
constexpr int ModeCreate = 0;
// Open mode: appends to the file, creating it when missing (any mode of -1 or less).
constexpr int ModeAppend = -1;
// Channels are numbered 0 ... kChannelCount - 1.
constexpr unsigned kChannelCount = 8;

// Clears the last error, closes whatever the channel holds, then opens: 1 on
// success, 0 on failure (error 3, or error 7 for a channel above 7). Reading
// takes regular files only (a FIFO or device is error 3, never a wait). Create
// mode writes to a new file beside the target that replaces it only when the
// channel is closed, so an interrupted save leaves the previous file intact;
// the temporaries a killed save left are removed by the next save of that
// file. A symbolic link is saved through (its target is replaced), and a
// read-only file is not replaced (error 3).
int OpenChannel(unsigned ch, const RtString& path, int mode);
// Closes the channel (committing a create-mode file): 1 when a disk file was
// closed, 0 otherwise. A save that failed (a write, the flush to disk, or the
// replacing of its target) records error 3, keeps the previous file, removes
// its temporary file and gives 0.
int CloseChannel(unsigned ch);
// The lowest channel without a disk file, or -1.
int FreeChannel();
// 1 when size <= position (also for a closed channel or a number above 7).
int ChannelAtEnd(unsigned ch);
// The read or write position in bytes from the file's start.
std::int64_t ChannelPosition(unsigned ch);
// origin < 0: from the end; > 0: from the current position; 0: from the start.
// A position before the start becomes 0.
void SeekChannel(unsigned ch, std::int64_t offset, int origin);

// Writes the text's bytes, then the line end "\r\n".
void WriteLine(unsigned ch, const RtString& text);
// Writes the text's bytes and nothing else; an empty text writes nothing.
void WriteText(unsigned ch, const RtString& text);
// Writes v as a 4-byte IEEE single.
void WriteFloat32(unsigned ch, double v);
// Writes v as an 8-byte IEEE double.
void WriteFloat64(unsigned ch, double v);
// Writes the 4 bytes of v.
void WriteInt32(unsigned ch, int v);
// Writes the 4 bytes of v (the same bytes as WriteInt32).
void WriteUInt32(unsigned ch, int v);
// Writes the low 2 bytes of v.
void WriteInt16(unsigned ch, int v);
// Writes the low 2 bytes of v (the same bytes as WriteInt16).
void WriteUInt16(unsigned ch, int v);
// Writes the low byte of v.
void WriteInt8(unsigned ch, int v);
// Writes the low byte of v (the same byte as WriteInt8).
void WriteUInt8(unsigned ch, int v);

// The next line without its line end ("\n" or "\r\n"), at most 1024 bytes.
void ReadLine(unsigned ch, RtString& text);
// The next line read as an integer (ParseInt).
void ReadLineInt(unsigned ch, int& v);
// The next line read as a number (ParseReal).
void ReadLineReal(unsigned ch, double& v);
// n <= 0 gives an empty text without touching the channel. The text holds the
// bytes actually read (a memory file may have fewer left than n); memory grows
// with them, not with n.
void ReadText(unsigned ch, RtString& text, int n);
// Reads a 4-byte IEEE single.
void ReadFloat32(unsigned ch, double& v);
// Reads an 8-byte IEEE double.
void ReadFloat64(unsigned ch, double& v);
// Reads 4 bytes as a signed integer.
void ReadInt32(unsigned ch, int& v);
// Reads 4 bytes (the same value as ReadInt32).
void ReadUInt32(unsigned ch, int& v);
// Reads 2 bytes, sign-extended (0xFFFF gives -1).
void ReadInt16(unsigned ch, int& v);
// Reads 2 bytes, zero-extended.
void ReadUInt16(unsigned ch, int& v);
// Reads 1 byte, sign-extended.
void ReadInt8(unsigned ch, int& v);
// Reads 1 byte, zero-extended.
void ReadUInt8(unsigned ch, int& v);

}  // namespace tessary
