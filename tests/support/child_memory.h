// SPDX-License-Identifier: Zlib
// Memory a piece of work costs, measured where it cannot harm the test process.
#pragma once

#include <functional>

namespace tessary::testing {

// Growth of the peak resident memory, in KiB, while `work` runs in a child
// process (the child's peak starts at what it holds when forked); -1 when the
// child failed or was killed (an abort on bad_alloc, say).
long ChildPeakGrowthKib(const std::function<void()>& work);

}  // namespace tessary::testing
