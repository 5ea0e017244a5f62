// Log file writing.
#include "runtime/frame/log.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "runtime/platform/process.h"

namespace tessary {

std::string LogFilePath() { return platform::TempFolder() + "ErrorLog.txt"; }

void WriteLog(const char* text) {
  if (text == nullptr) text = "NULL";
  const std::string path = LogFilePath();
  const std::size_t size = std::strlen(text);
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (platform::AppendToFile(path, text, size)) return;
  }
}

void WriteLogF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call uses up the list it walks, so it gets a copy and args is still unread for
  // the second pass.
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed >= 0) {
    // The measured count leaves out the terminating zero: "abc" gives 3 and needs 4 chars. A
    // negative count, a formatting error, logs nothing.
    std::vector<char> text(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    WriteLog(text.data());
  }
  va_end(args);
}

}  // namespace tessary
