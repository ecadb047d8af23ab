/*
 * Holds the layout transition table and its lookup. MatchConditionTable walks the rows in order up
 * to the zero end row. It returns the first row whose layout, 16-bit code and extra requirements
 * all fit, together with the row's index and next layout.
 */
#include "window/condition_table.h"

#include "window/dialog_types.h"

namespace zel {

// First match wins, so the rows that need more (auto-open, same status, help window) come before
// the plainer rows for the same code.
const ConditionRow kConditionTable[] = {
    {ZEL_DLGTYPE_DETAIL, 0x10401, ZEL_DLGTYPE_HIDEPROGRESS},
    {ZEL_DLGTYPE_PROGRESS, 0x10401, ZEL_DLGTYPE_HIDEPROGRESS},
    {ZEL_DLGTYPE_HIDEPROGRESS, 0x401, ZEL_DLGTYPE_HIDEPROGRESS},
    {ZEL_DLGTYPE_HIDEPROGRESS, 0x20402, ZEL_DLGTYPE_HIDEPROGRESS},
    {ZEL_DLGTYPE_HIDEPROGRESS, 0x402, ZEL_DLGTYPE_POPUP},
    {ZEL_DLGTYPE_POPUP, 0x402, ZEL_DLGTYPE_POPUP},
    {kAnyLayout, 0x110101, ZEL_DLGTYPE_HIDEPROGRESS},
    {kAnyLayout, 0x10101, kLayoutClose},
    {kAnyLayout, 0x101, ZEL_DLGTYPE_DETAIL},
    {kAnyLayout, 0x102, ZEL_DLGTYPE_DETAIL},
    {kAnyLayout, 0x201, ZEL_DLGTYPE_PROGRESS},
    {kAnyLayout, 0x202, ZEL_DLGTYPE_POPUP},
    {kAnyLayout, 0x401, ZEL_DLGTYPE_DETAIL},
    {kAnyLayout, 0x402, ZEL_DLGTYPE_DETAIL},
    {0, 0, 0},
};

const int kConditionTableSize =
    static_cast<int>(sizeof(kConditionTable) / sizeof(kConditionTable[0]));

namespace {

// The code is compared with the row's low 16 bits only, so a conditionCode with higher bits set
// matches no row. Each requirement bit above the mask needs its matching flag.
bool RowApplies(const ConditionRow& row, int currentLayout, uint32_t conditionCode,
                const ConditionFlags& flags) {
    if (row.current != kAnyLayout && row.current != currentLayout) return false;
    if ((row.condition & kConditionCodeMask) != conditionCode) return false;
    if ((row.condition & kConditionNeedsAutoOpen) != 0 && !flags.autoOpen) return false;
    if ((row.condition & kConditionNeedsSameStatus) != 0 && !flags.sameStatusAsLastCheck) {
        return false;
    }
    if ((row.condition & kConditionNeedsHelpWindow) != 0 && !flags.helpWindowExists) return false;
    return true;
}

}  // namespace

ConditionMatch MatchConditionTable(int currentLayout, uint32_t conditionCode,
                                   const ConditionFlags& flags) {
    // Example: in ZEL_DLGTYPE_HIDEPROGRESS with code 0x402 and no flags, the 0x20402 row fails on
    // its same-status bit. The next row then matches, and the window turns to ZEL_DLGTYPE_POPUP.
    for (int i = 0; i < kConditionTableSize && kConditionTable[i].current != 0; ++i) {
        const ConditionRow& row = kConditionTable[i];
        if (RowApplies(row, currentLayout, conditionCode, flags)) {
            return {i, row.condition, row.next};
        }
    }
    return {kNoRowMatched, 0, kNoRowMatched};
}

}  // namespace zel
