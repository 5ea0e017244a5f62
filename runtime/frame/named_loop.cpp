// The named main loop: a registered routine run again and again until it switches
// to another routine or ends the loop.
#include "runtime/frame/hooks.h"
#include "runtime/frame/lifecycle.h"

namespace tessary {

namespace {
RtString g_loop_name;
RtString g_next_loop_name;
}  // namespace

void RunNamedLoop(const RtString& name) {
    if (!g_loop_name.Empty()) {
        g_next_loop_name = name;
        g_loop_name.Reset();
        return;
    }
    g_next_loop_name.Reset();
    g_loop_name = name;
    if (g_loop_name.Empty()) return;
    NamedRoutine routine = FindNamedRoutine(g_loop_name);
    while (routine != nullptr) {
        routine();
        if (!g_loop_name.Empty()) continue;
        g_loop_name = g_next_loop_name;
        g_next_loop_name.Reset();
        if (g_loop_name.Empty()) return;
        routine = FindNamedRoutine(g_loop_name);
    }
    g_loop_name.Reset();
}

}  // namespace tessary
