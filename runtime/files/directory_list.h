// SPDX-License-Identifier: Zlib
// Directory listing and the wildcard rule it filters file names with.
#pragma once

#include "runtime/values/rt_array.h"
#include "runtime/values/rt_string.h"

namespace tessary {

// Lists the current directory: every directory ("." and ".." included) first,
// then the files whose names match `pattern`, each group sorted ignoring ASCII
// case. Result: number of files + 65536 x number of directories.
double ListDirectory(const RtString& pattern, RtArray<RtString>& names);

// '*' matches any run of characters; letters compare ignoring ASCII case; both
// texts must be used up. "*" and "*.*" match every name.
bool WildcardMatch(const char* pattern, const char* name);

}  // namespace tessary
