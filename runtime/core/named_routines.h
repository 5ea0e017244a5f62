// SPDX-License-Identifier: Zlib
// Named routines: the table of (routine, name) pairs behind event hooks and
// call-by-name. Game code registers a routine at file scope:
//
//   static void OnQuit() { ... }
//   TESSARY_NAMED_ROUTINE(OnQuit, "TSY_ON_QUIT");
//
// Entries are added while the program's static objects are built, before main runs,
// so the table is complete by the time the runtime looks anything up.
#pragma once

#include <string_view>

namespace tessary {

// A routine without arguments or result, as the table holds them.
using NamedRoutine = void (*)();

// Exact, case-sensitive byte comparison of the whole name; null when absent.
NamedRoutine FindNamedRoutine(std::string_view name);
// Adds an entry; used by TESSARY_NAMED_ROUTINE. Returns false when the table is full.
bool RegisterNamedRoutine(NamedRoutine routine, const char* name);

}  // namespace tessary

// Joins two tokens after expanding them (a helper of TESSARY_NAMED_ROUTINE).
#define TESSARY_NAMED_ROUTINE_CAT2(a, b) a##b
// Joins two tokens after expanding them (a helper of TESSARY_NAMED_ROUTINE).
#define TESSARY_NAMED_ROUTINE_CAT(a, b) TESSARY_NAMED_ROUTINE_CAT2(a, b)
// Registers `routine` under `name` at file scope, before main runs.
#define TESSARY_NAMED_ROUTINE(routine, name)                      \
    [[maybe_unused]] static const bool TESSARY_NAMED_ROUTINE_CAT( \
        tessary_named_routine_, __LINE__) = ::tessary::RegisterNamedRoutine(routine, name)
