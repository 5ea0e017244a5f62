// SPDX-License-Identifier: Zlib
// Log file writing.
#include "runtime/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/log_internal.h"
#include "runtime/platform/fs.h"
#include "runtime/platform/process.h"

namespace tessary {

namespace {
// Appends text to one log file and remembers its latest line in memory. Formatted messages and
// notices all pass through WriteLog, which hands text to NoteWritten only after the append
// succeeds, so LastLogLine reflects what reached the file. StartNewLog resets this shared state.
bool g_failure_reported = false;
// The last whole line written to the log, and the start of the next one.
std::string g_last_line;
std::string g_partial_line;
// Caps only the remembered copy of a line; the file still gets the full text.
constexpr std::size_t kLineKept = 1000;

void NoteWritten(const char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\n') {
            // Blank lines keep the previous line: after "a\n\nb", g_last_line is "a" and
            // g_partial_line is "b".
            if (!g_partial_line.empty()) g_last_line.swap(g_partial_line);
            g_partial_line.clear();
        } else if (g_partial_line.size() < kLineKept) {
            g_partial_line.push_back(text[i]);
        }
    }
}
}  // namespace

std::string LogFilePath() { return platform::TempFolder() + "ErrorLog.txt"; }

void StartNewLog() {
    const std::string path = LogFilePath();
    g_failure_reported = false;
    g_last_line.clear();
    g_partial_line.clear();
    if (platform::Unlink(path) == platform::RemoveResult::kDirectoryKept) return;
    // Exclusive creation: if something took the name since the removal, the
    // checks of every later write refuse it.
    platform::CreatePrivate(path);
}

void WriteLog(const char* text) {
    if (text == nullptr) text = "NULL";
    const std::string path = LogFilePath();
    const std::size_t size = std::strlen(text);
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (platform::AppendPrivate(path, text, size)) {
            NoteWritten(text, size);
            return;
        }
    }
    // Told once until StartNewLog clears the flag, so repeated failures don't flood standard
    // error.
    if (!g_failure_reported) {
        g_failure_reported = true;
        platform::PrintStderr(("tessary: cannot write the log " + path + "\n").c_str());
    }
}

std::string LastLogLine() { return g_partial_line.empty() ? g_last_line : g_partial_line; }

void WriteNotice(const std::string& line) {
    WriteLog(line.c_str());
    platform::PrintStderr(line.c_str());
}

void WriteLogF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative result is a formatting error, and nothing is logged; otherwise the length
    // excludes the terminator, hence the extra byte.
    if (needed >= 0) {
        std::vector<char> text(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        WriteLog(text.data());
    }
    va_end(args);
}

}  // namespace tessary
