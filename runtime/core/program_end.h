// SPDX-License-Identifier: Zlib
// The single way the program ends.
#pragma once

namespace tessary {

// Ends the process: the runtime's orderly shutdown once, "exit" on standard output,
// status 0. A second call while the first is running returns at once.
void EndProgram();

}  // namespace tessary
