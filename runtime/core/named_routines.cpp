// SPDX-License-Identifier: Zlib
// The named-routine table and lookup by name.
#include "runtime/core/named_routines.h"
#include "runtime/core/named_routines_internal.h"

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

int& TableVersion() {
    static int version = 0;
    return version;
}

}  // namespace

const NamedRoutineEntry* NamedRoutineTable() { return Table(); }

bool RegisterNamedRoutine(NamedRoutine routine, const char* name) {
    if (routine == nullptr || name == nullptr || TableCount() >= kMaxNamedRoutines) return false;
    Table()[TableCount()++] = NamedRoutineEntry{routine, name};
    ++TableVersion();
    return true;
}

bool UnregisterNamedRoutine(NamedRoutine routine, std::string_view name) {
    NamedRoutineEntry* table = Table();
    for (int i = 0; i < TableCount(); ++i) {
        if (table[i].routine != routine || name != table[i].name) continue;
        // Moves the later entries and the null end one place down.
        for (int j = i; j < TableCount(); ++j) table[j] = table[j + 1];
        --TableCount();
        ++TableVersion();
        return true;
    }
    return false;
}

int NamedRoutineTableVersion() { return TableVersion(); }

NamedRoutine FindNamedRoutine(std::string_view name) {
    for (const NamedRoutineEntry* entry = Table(); entry->routine != nullptr; ++entry) {
        if (name == entry->name) return entry->routine;
    }
    return nullptr;
}

}  // namespace tessary
