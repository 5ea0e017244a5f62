// Process entry: records the arguments and hands over to the runtime. The show mode
// is 10 (show as usual), or 0 when TESSARY_START_HIDDEN=1 asks for a hidden start.
#include <cstdlib>
#include <cstring>

#include "runtime/frame/lifecycle.h"
#include "runtime/platform/process.h"

int main(int argc, char** argv) {
  tessary::platform::SetProcessArguments(argc, argv);
  const char* hidden = std::getenv("TESSARY_START_HIDDEN");
  const int show_mode = (hidden != nullptr && std::strcmp(hidden, "1") == 0) ? 0 : 10;
  return tessary::RuntimeMain(nullptr, show_mode);
}
