// SPDX-License-Identifier: Zlib
// Inline data lists: game code selects a constant list and reads its items in
// order. Reading past the end ends the program with error 20.
#include "runtime/core/errors.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/values/number_text.h"

namespace tessary {

namespace {

DataList* g_current_data_list = nullptr;

// The next item, or null after raising error 20 (when the program end returns
// because it is already under way).
const DataItem* NextItem() {
    DataList* list = g_current_data_list;
    if (!list || list->next < 0 || list->next >= list->count) {
        RaiseError(kErrOutOfData);
        EndProgramAfterError();
        return nullptr;
    }
    return &list->items[list->next++];
}

}  // namespace

void SelectDataList(DataList* list) {
    g_current_data_list = list;
    if (list) list->next = 0;
}

void ReadDataInt(int& out) {
    const DataItem* item = NextItem();
    if (!item) return;
    if (item->text) {
        out = ParseInt(RtString(item->text));
    } else {
        // Truncated toward zero; out-of-range values are pinned to the int range.
        const double v = item->value;
        out = v != v               ? 0
              : v >= 2147483647.0  ? 2147483647
              : v <= -2147483648.0 ? (-2147483647 - 1)
                                   : static_cast<int>(v);
    }
}

void ReadDataReal(double& out) {
    const DataItem* item = NextItem();
    if (!item) return;
    out = item->text ? ParseReal(RtString(item->text)) : item->value;
}

void ReadDataText(RtString& out) {
    const DataItem* item = NextItem();
    if (!item) return;
    out = item->text ? RtString(item->text) : FormatReal(item->value);
}

}  // namespace tessary
