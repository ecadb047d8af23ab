// The status window's decision after every status or progress update: which layout it takes,
// whether it closes, and what the open wait dialog or the progress meter's pending wait is told.
// Portable: the controller gathers the inputs and carries the decision out.
#pragma once

#include <cstdint>

#include "window/condition_table.h"

namespace zel {

enum class JobSituation { kReady, kPrinting, kWaiting };

// Printing when the progress record is displayed and names a job; else waiting when the progress
// meter lists a job; else ready.
JobSituation JudgeJobSituation(bool recordDisplayed, uint32_t recordJobId, bool meterListsJobs);

// "Job is printing\n", "Job is waiting\n" or "Job is ready\n".
const wchar_t* JobSituationTraceText(JobSituation situation);

// The situation's bit plus kConditionError when a pop-up is wanted, else kConditionNormal.
uint32_t ConditionCode(JobSituation situation, bool popupWanted);

// A status that wants a pop-up, other than the warnings a job prints through (20, 32) and the
// communication error (21): a wait dialog is told about it, and a deferred wait is not resumed.
bool StatusNeedsAttention(bool popupWanted, int statusNumber);

// The wait reasons whose dialog is put off while a status needs attention and resumed from here.
bool IsDeferrableWaitReason(uint32_t reason);

enum class WaitDialogAction {
    kNone,
    kResumeWaitForCurrentJob,  // take the meter's current job; when not 0, post the wait for it
    kTellWaitDialogOfError,    // send the open wait dialog its error message
};

struct DialogConditionInput {
    int currentLayout;  // the view's
    int statusNumber;
    bool popupWanted;  // the notification lookup's answer for the status
    JobSituation situation;
    bool autoOpen;
    bool helpWindowExists;
    bool waitDialogOpen;
    bool windowVisible;
    uint32_t firstPendingWaitReason;  // the meter's, 0 when none; looked at only without a dialog
};

struct DialogConditionDecision {
    uint32_t conditionCode;
    ConditionMatch match;
    bool attention;
    WaitDialogAction waitAction;
    bool showViewBeforeChange;  // a wait dialog hides the window and a warning needs the pop-up
    bool changeLayout;          // change the view to nextLayout
    bool endGraceTime;          // communication errors may be shown from now on
    bool close;                 // re-enable the ink-order notice; the window is to close
    int answer;                 // the layout shown after the change (1-4), 0 to close
};

// The previous check's status number is read for the same-status rows and replaced by this
// one's; it starts at 0. A row that matches nothing keeps the current layout.
DialogConditionDecision CheckDialogCondition(const DialogConditionInput& input,
                                             int* lastStatusNumber);

}  // namespace zel
