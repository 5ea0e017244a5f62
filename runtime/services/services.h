// SPDX-License-Identifier: Zlib
// Runtime services for game code beyond the core: grid path-finding.
#pragma once

#include "runtime/services/grid_path.h"
