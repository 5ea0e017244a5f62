// SPDX-License-Identifier: Zlib
// Files and paths as game code sees them: channels, whole text files, path and
// directory operations, access checks (the packed archive and memory files are read
// behind every loader).
#pragma once

#include "runtime/files/access_checks.h"
#include "runtime/files/channels.h"
#include "runtime/files/directory_list.h"
#include "runtime/files/paths.h"
#include "runtime/files/text_files.h"
