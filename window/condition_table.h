// The table that decides, from the window's layout, the job situation and the user's
// notification answer, which layout the status window takes next or whether it closes. Portable.
#pragma once

#include <cstdint>

namespace zel {

// Low 16 bits of a condition: the job situation plus the notification answer.
constexpr uint32_t kConditionReady = 0x100;     // no job prints and the progress meter lists none
constexpr uint32_t kConditionPrinting = 0x200;  // the progress record shows a job
constexpr uint32_t kConditionWaiting = 0x400;   // no job prints, but the meter lists one or more
constexpr uint32_t kConditionNormal = 1;        // no pop-up wanted for the status
constexpr uint32_t kConditionError = 2;         // a pop-up wanted for the status
constexpr uint32_t kConditionCodeMask = 0xFFFF;

// Further requirements a row may carry above the code.
constexpr uint32_t kConditionNeedsAutoOpen = 0x10000;
constexpr uint32_t kConditionNeedsSameStatus = 0x20000;  // same status number as the last check
constexpr uint32_t kConditionNeedsHelpWindow = 0x100000;

constexpr int kAnyLayout = -1;
constexpr int kLayoutClose = 0;
constexpr int kNoRowMatched = -1;

struct ConditionRow {
    int32_t current;  // kAnyLayout, or the layout the row applies in; 0 ends the table
    uint32_t condition;
    int32_t next;  // kLayoutClose closes the window
};

// The rows in their order, the end row included.
extern const ConditionRow kConditionTable[];
extern const int kConditionTableSize;

// What the window knows besides the condition code when it walks the table.
struct ConditionFlags {
    bool autoOpen;
    bool sameStatusAsLastCheck;
    bool helpWindowExists;
};

struct ConditionMatch {
    int row;             // kNoRowMatched when none matched
    uint32_t condition;  // the matched row's condition, 0 when none matched
    int next;            // the matched row's next layout, kNoRowMatched when none matched
};

// The first row (before the end row) that applies in the current layout, whose code equals
// conditionCode and whose further requirements all hold.
ConditionMatch MatchConditionTable(int currentLayout, uint32_t conditionCode,
                                   const ConditionFlags& flags);

}  // namespace zel
