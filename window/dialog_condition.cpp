/*
 * Turns one status or progress update into a DialogConditionDecision without touching any window.
 * JudgeJobSituation and ConditionCode build the condition code, MatchConditionTable picks the next
 * layout from that code and three flags, and CheckDialogCondition combines the result with the
 * wait-dialog state into the steps the controller carries out. The only state kept between updates
 * is the caller's last status number, which each check reads and then overwrites.
 */
#include "window/dialog_condition.h"

#include "window/dialog_types.h"

namespace zel {

namespace {

constexpr int kStatusWarningPrintable = 20;
constexpr int kStatusCommError = 21;
constexpr int kStatusWarningPrintableToo = 32;

constexpr uint32_t kWaitDoubleSidedFront = 2;
constexpr uint32_t kWaitDoubleSidedBack = 4;

bool IsPrintableWarning(int statusNumber) {
    return statusNumber == kStatusWarningPrintable || statusNumber == kStatusWarningPrintableToo;
}

}  // namespace

JobSituation JudgeJobSituation(bool recordDisplayed, uint32_t recordJobId, bool meterListsJobs) {
    // A displayed record with job ID 0 does not count as printing, so the meter's job list decides
    // the situation instead.
    if (recordDisplayed && recordJobId != 0) return JobSituation::kPrinting;
    if (meterListsJobs) return JobSituation::kWaiting;
    return JobSituation::kReady;
}

const wchar_t* JobSituationTraceText(JobSituation situation) {
    switch (situation) {
        case JobSituation::kPrinting: return L"Job is printing\n";
        case JobSituation::kWaiting: return L"Job is waiting\n";
        case JobSituation::kReady: break;
    }
    return L"Job is ready\n";
}

uint32_t ConditionCode(JobSituation situation, bool popupWanted) {
    uint32_t code = kConditionReady;
    if (situation == JobSituation::kPrinting) code = kConditionPrinting;
    if (situation == JobSituation::kWaiting) code = kConditionWaiting;
    // The situation part and the pop-up part are added together. For example, printing with a
    // pop-up wanted gives kConditionPrinting + kConditionError.
    return code + (popupWanted ? kConditionError : kConditionNormal);
}

bool StatusNeedsAttention(bool popupWanted, int statusNumber) {
    return popupWanted && !IsPrintableWarning(statusNumber) && statusNumber != kStatusCommError;
}

// Both double-sided reasons are put off alike by the wait handler, so both are resumed here;
// one left pending would keep the job waiting for a dialog that is never shown.
bool IsDeferrableWaitReason(uint32_t reason) {
    return reason == kWaitDoubleSidedFront || reason == kWaitDoubleSidedBack;
}

DialogConditionDecision CheckDialogCondition(const DialogConditionInput& input,
                                             int* lastStatusNumber) {
    DialogConditionDecision decision{};
    decision.conditionCode = ConditionCode(input.situation, input.popupWanted);
    // The second flag compares this status with the previous check's status, so the same status
    // arriving twice in a row can match the rows meant for a repeated status.
    const ConditionFlags flags{input.autoOpen, input.statusNumber == *lastStatusNumber,
                               input.helpWindowExists};
    decision.match = MatchConditionTable(input.currentLayout, decision.conditionCode, flags);
    decision.attention = StatusNeedsAttention(input.popupWanted, input.statusNumber);

    // Without an open wait dialog, a deferred double-sided wait is resumed only when no status
    // needs attention. With a wait dialog open, a status that needs attention is passed on to that
    // dialog instead.
    if (!input.waitDialogOpen) {
        if (IsDeferrableWaitReason(input.firstPendingWaitReason) && !decision.attention) {
            decision.waitAction = WaitDialogAction::kResumeWaitForCurrentJob;
        }
    } else if (decision.attention) {
        decision.waitAction = WaitDialogAction::kTellWaitDialogOfError;
    }

    *lastStatusNumber = input.statusNumber;

    const int next = decision.match.next;
    if (next == kLayoutClose) {
        decision.close = true;
        decision.answer = kLayoutClose;
        return decision;
    }
    // No matching row leaves the window as it is: there is no layout to change to.
    if (next == kNoRowMatched || next == input.currentLayout) {
        decision.answer = input.currentLayout;
        return decision;
    }
    // This is set only while a wait dialog is open and the window is hidden, and only when moving
    // to the pop-up for a printable warning.
    decision.showViewBeforeChange = input.waitDialogOpen && !input.windowVisible &&
                                    next == ZEL_DLGTYPE_POPUP &&
                                    IsPrintableWarning(input.statusNumber);
    decision.changeLayout = true;
    // Every layout change except one to the detail layout ends the grace time.
    decision.endGraceTime = next != ZEL_DLGTYPE_DETAIL;
    decision.answer = next;
    return decision;
}

}  // namespace zel
