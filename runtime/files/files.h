// Files and paths: channels, path resolution, memory files, the packed archive
// and directory operations.
#pragma once

#include "runtime/files/access_checks.h"
#include "runtime/files/archive.h"
#include "runtime/files/channels.h"
#include "runtime/files/directory_list.h"
#include "runtime/files/memory_files.h"
#include "runtime/files/paths.h"
