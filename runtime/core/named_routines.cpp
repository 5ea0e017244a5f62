// The named-routine table and lookup by name.
#include "runtime/core/named_routines.h"

#include <cstring>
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

NamedRoutine FindNamedRoutine(std::string_view name) {
    for (const NamedRoutineEntry* entry = Table(); entry->routine != nullptr; ++entry) {
        if (name == entry->name) return entry->routine;
    }
    return nullptr;
}

}  // namespace tessary
