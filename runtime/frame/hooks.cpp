// The named-routine table, lookup by name and call-by-name.
#include "runtime/frame/hooks.h"

#include <cstring>

#include "runtime/frame/errors.h"

namespace tessary {

namespace {

constexpr int kMaxNamedRoutines = 256;

// Function-local so that registrations from other files' static objects always find
// it built, whatever the order in which the linker placed them.
NamedRoutineEntry* Table() {
    static NamedRoutineEntry table[kMaxNamedRoutines + 1] = {};
    return table;
}

int& TableCount() {
    static int count = 0;
    return count;
}

}  // namespace

const NamedRoutineEntry* NamedRoutineTable() { return Table(); }

bool RegisterNamedRoutine(NamedRoutine routine, const char* name) {
    if (routine == nullptr || name == nullptr || TableCount() >= kMaxNamedRoutines) return false;
    Table()[TableCount()++] = NamedRoutineEntry{routine, name};
    return true;
}

NamedRoutine FindNamedRoutine(const RtString& name) {
    for (const NamedRoutineEntry* entry = Table(); entry->routine != nullptr; ++entry) {
        if (std::strlen(entry->name) == name.length() &&
            std::memcmp(entry->name, name.data(), name.length()) == 0) {
            return entry->routine;
        }
    }
    return nullptr;
}

int CallByName(const RtString& name) {
    if (NamedRoutine routine = FindNamedRoutine(name)) {
        routine();
        return 1;
    }
    if (name == "TSY_ON_QUIT" || name == "TSY_ON_HIDE" || name == "TSY_WIN32_MSG") return 0;
    DebugOutput(RtString("CALLBYNAME \"") + name + "\" *** failed ***\n");
    return 0;
}

}  // namespace tessary
