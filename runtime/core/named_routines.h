// Named routines: the table of (routine, name) pairs behind event hooks and
// call-by-name. Game code registers a routine at file scope:
//
//   static void OnQuit() { ... }
//   TESSARY_NAMED_ROUTINE(OnQuit, "TSY_ON_QUIT");
//
// Entries are added while the program's static objects are built, before main runs,
// so the table is complete by the time the runtime looks anything up. Tests add
// and remove entries around a scenario (UnregisterNamedRoutine).
#pragma once

#include <string_view>

namespace tessary {

using NamedRoutine = void (*)();

struct NamedRoutineEntry {
    NamedRoutine routine;
    const char* name;
};

// The table, ending with an entry whose routine is null.
const NamedRoutineEntry* NamedRoutineTable();

// Exact, case-sensitive byte comparison of the whole name; null when absent.
NamedRoutine FindNamedRoutine(std::string_view name);
// Adds an entry; used by TESSARY_NAMED_ROUTINE. Returns false when the table is full.
bool RegisterNamedRoutine(NamedRoutine routine, const char* name);
// Removes the entry of exactly this routine under this name (the name compared as
// FindNamedRoutine does); later entries keep their order. False when there is none.
bool UnregisterNamedRoutine(NamedRoutine routine, std::string_view name);
// Changes whenever an entry is added or removed: a lookup kept from an earlier
// version must be made again.
int NamedRoutineTableVersion();

}  // namespace tessary

#define TESSARY_NAMED_ROUTINE_CAT2(a, b) a##b
#define TESSARY_NAMED_ROUTINE_CAT(a, b) TESSARY_NAMED_ROUTINE_CAT2(a, b)
#define TESSARY_NAMED_ROUTINE(routine, name)                      \
    [[maybe_unused]] static const bool TESSARY_NAMED_ROUTINE_CAT( \
        tessary_named_routine_, __LINE__) = ::tessary::RegisterNamedRoutine(routine, name)
