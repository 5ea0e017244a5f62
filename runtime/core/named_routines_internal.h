// SPDX-License-Identifier: Zlib
// The runtime's side of the named routines: the table itself, its version for
// cached lookups, and removal (tests add and remove entries around a scenario).
#pragma once

#include <string_view>

#include "runtime/core/named_routines.h"

namespace tessary {

struct NamedRoutineEntry {
    NamedRoutine routine;
    const char* name;
};

// The table, ending with an entry whose routine is null.
const NamedRoutineEntry* NamedRoutineTable();

// Removes the entry of exactly this routine under this name (the name compared as
// FindNamedRoutine does); later entries keep their order. False when there is none.
bool UnregisterNamedRoutine(NamedRoutine routine, std::string_view name);
// Changes whenever an entry is added or removed: a lookup kept from an earlier
// version must be made again.
int NamedRoutineTableVersion();

}  // namespace tessary
