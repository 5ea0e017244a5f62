// SPDX-License-Identifier: Zlib
// The non-template half of RtArray: capacity rules and the failure paths
// (diagnostic lines, error codes, program end).
#include "runtime/values/rt_array.h"

#include <cstdio>

#include "runtime/core/errors_internal.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/values/number_text.h"

namespace tessary {

namespace {

// "[" + the value right-aligned in at least four columns + "]"; wider values
// are written in full.
void AppendField(RtString& line, std::int32_t value) {
    line.Append("[");
    line.Append(FormatPadded(4, value));
    line.Append("]");
}

// The values of the first dimension and of each further dimension whose
// extent, and every extent before it, is greater than 0.
RtString BuildLine(const char* label, const std::int32_t extents[4], const std::int32_t values[4]) {
    RtString line(label);
    AppendField(line, values[0]);
    for (int d = 1; d < 4 && extents[d] > 0; ++d) AppendField(line, values[d]);
    line.Append("\n");
    return line;
}

}  // namespace

void ReportBoundsError(const std::int32_t extents[4], const std::int32_t indices[4]) {
    const RtString bounds = BuildLine("bounds: ", extents, extents);
    const RtString access = BuildLine("access: ", extents, indices);
    DebuggerText(bounds.c_str());
    DebuggerText(access.c_str());
    std::fputs(bounds.CStr(), stderr);
    std::fputs(access.CStr(), stderr);
    std::fflush(stderr);
}

namespace array_detail {

void FailBounds(const std::int32_t extents[4], const std::int32_t indices[4]) {
    ReportBoundsError(extents, indices);
    RaiseError(kErrBounds);
    EndProgramAfterError();
}

void FailNotOneDimensional() {
    RaiseError(kErrArrayAppend);
    EndProgramAfterError();
}

void FailAllocation() {
    RaiseError(kErrOutOfMemory);
    EndProgramAfterError();
}

std::int64_t CapacityFor(ArrayGrowth growth, std::int64_t n, std::int32_t first_extent) {
    switch (growth) {
        case ArrayGrowth::kSteps8:
            if (first_extent <= 0) return 8;
            return n - n % 8 + 8;
        case ArrayGrowth::kSteps64:
            if (first_extent <= 0) return 0;
            return n - n % 64 + 64;
        case ArrayGrowth::kExact:
            return first_extent <= 0 ? 0 : n;
    }
    return 0;
}

}  // namespace array_detail

}  // namespace tessary
