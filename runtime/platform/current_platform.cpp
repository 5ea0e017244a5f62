// SPDX-License-Identifier: Zlib
// The one choice of the platform the runtime talks to, in every build: the
// build's own (NativePlatform, NativeInput: SDL's on the desktop, the browser's on
// the web, picked by runtime/platform/platform.cmake), or one a test selected.
#include "runtime/platform/input_platform.h"
#include "runtime/platform/platform.h"

namespace tessary::platform {
namespace {

Platform* g_chosen_platform = nullptr;
InputPlatform* g_chosen_input = nullptr;

}  // namespace

Platform& Current() { return g_chosen_platform != nullptr ? *g_chosen_platform : NativePlatform(); }

void SetPlatform(Platform* platform) { g_chosen_platform = platform; }

InputPlatform& CurrentInput() {
    return g_chosen_input != nullptr ? *g_chosen_input : NativeInput();
}

void SetInputPlatform(InputPlatform* input) { g_chosen_input = input; }

}  // namespace tessary::platform
