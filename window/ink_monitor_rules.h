// The ink monitor's per-ink rules: the colour names it knows the inks by, and which inks need a
// notice for a status. Portable.
#pragma once

#include <vector>

#include "status/status_record.h"

namespace zel {

// "BK", "C", "M", "Y", "LC" or "LM" for ink codes 1, 3, 4, 5, 6 and 7; null for any other.
const wchar_t* InkMonitorColorName(int inkCode);

// Levels 253-255 are no level (unknown, not installed, not readable).
inline bool IsInkLevel(int level) { return level >= 0 && level <= 252; }

struct InkMonitorNotice {
    wchar_t kind;  // 'E' empty, 'L' low
    int inkIndex;
};

// The ink count is bounded by the record's inks and by six. With error code 5 every ink at
// level 0 gets an "E" notice; then every warning 16 + i names ink i for an "L" notice.
std::vector<InkMonitorNotice> InkMonitorNotices(const StatusRecord& record, int inkCount);

// The ink count the loops over a record use: the model's, bounded by six meters and by the inks
// a record can hold.
int BoundedInkCount(int modelInkCount);

}  // namespace zel
