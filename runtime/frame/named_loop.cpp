// SPDX-License-Identifier: Zlib
// Call-by-name, and the named main loop: a registered routine run again and again
// until it switches to another routine or ends the loop.
#include "runtime/core/named_routines.h"
#include "runtime/frame/debugging.h"
#include "runtime/frame/lifecycle.h"

namespace tessary {

namespace {
RtString g_loop_name;
RtString g_next_loop_name;

NamedRoutine FindRoutine(const RtString& name) {
    return FindNamedRoutine(std::string_view(name.data(), name.length()));
}

}  // namespace

int CallByName(const RtString& name) {
    if (NamedRoutine routine = FindRoutine(name)) {
        routine();
        return 1;
    }
    if (name == "TSY_ON_QUIT" || name == "TSY_ON_HIDE" || name == "TSY_ON_SAVE" ||
        name == "TSY_WIN32_MSG")
        return 0;
    DebugOutput(RtString("CALLBYNAME \"") + name + "\" *** failed ***\n");
    return 0;
}

void RunNamedLoop(const RtString& name) {
    if (!g_loop_name.Empty()) {
        g_next_loop_name = name;
        g_loop_name.Reset();
        return;
    }
    g_next_loop_name.Reset();
    g_loop_name = name;
    if (g_loop_name.Empty()) return;
    NamedRoutine routine = FindRoutine(g_loop_name);
    while (routine != nullptr) {
        routine();
        if (!g_loop_name.Empty()) continue;
        g_loop_name = g_next_loop_name;
        g_next_loop_name.Reset();
        if (g_loop_name.Empty()) return;
        routine = FindRoutine(g_loop_name);
    }
    g_loop_name.Reset();
}

}  // namespace tessary
