// Files and paths as game code sees them: channels, path resolution, memory files
// and directory operations (the packed archive is read behind path resolution).
#pragma once

#include "runtime/files/access_checks.h"
#include "runtime/files/channels.h"
#include "runtime/files/directory_list.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths.h"
