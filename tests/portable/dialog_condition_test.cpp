/*
 * Checks how the status window picks its next layout. A job situation and a pop-up wish become a
 * condition code, and the code plus three flags (auto-open, same status, help window) is matched
 * against an ordered table of rows. CheckDialogCondition turns the match into a decision: whether
 * to change the layout, end the grace time, close, show the view first, or act on a wait dialog.
 * It remembers the last status number through a pointer between calls. The notification lookup and
 * the sound choice feed the pop-up wish and the sound.
 */
#include "window/condition_table.h"
#include "window/dialog_condition.h"
#include "window/dialog_types.h"
#include "window/notification_lookup.h"
#include "window/sound_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zel {
namespace {

// The condition table as the window's behaviour needs it, written out by hand.
struct ExpectedRow {
    // A current of -1 marks a row that applies in any layout; the matching tests bear this out.
    int current;
    // The low 16 bits hold the situation and the normal or error part; in these rows 0x10000
    // stands for auto-open, 0x20000 for the same status and 0x100000 for the help window, as the
    // match cases show.
    uint32_t condition;
    int next;
};
// The last row, {0, 0, 0}, closes the table; no case ever matches it.
constexpr ExpectedRow kExpectedRows[] = {
    {2, 0x10401, 4}, {3, 0x10401, 4},   {4, 0x401, 4},    {4, 0x20402, 4}, {4, 0x402, 1},
    {1, 0x402, 1},   {-1, 0x110101, 4}, {-1, 0x10101, 0}, {-1, 0x101, 2},  {-1, 0x102, 2},
    {-1, 0x201, 3},  {-1, 0x202, 1},    {-1, 0x401, 2},   {-1, 0x402, 2},  {0, 0, 0},
};

// Fails at once on a size mismatch, so the loop never reads past either table.
TEST(ConditionTable, HoldsTheRowsInTheirOrder) {
    const int count = static_cast<int>(sizeof(kExpectedRows) / sizeof(kExpectedRows[0]));
    ASSERT_EQ(count, kConditionTableSize);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kExpectedRows[i].current, kConditionTable[i].current);
        EXPECT_EQ(kExpectedRows[i].condition, kConditionTable[i].condition);
        EXPECT_EQ(kExpectedRows[i].next, kConditionTable[i].next);
    }
}

// The high byte is the situation (1 ready, 2 printing, 4 waiting) and the low byte is 1 for normal
// and 2 for error.
constexpr uint32_t kReadyNormal = 0x101;
constexpr uint32_t kReadyError = 0x102;
constexpr uint32_t kPrintingNormal = 0x201;
constexpr uint32_t kPrintingError = 0x202;
constexpr uint32_t kWaitingNormal = 0x401;
constexpr uint32_t kWaitingError = 0x402;

// row is the index of the table row expected to match first, and next is the layout it leads to.
struct MatchCase {
    const char* what;
    int layout;
    uint32_t code;
    bool autoOpen;
    bool sameStatus;
    bool helpWindow;
    int row;
    int next;
};

// One case where each row is the first to match, then the cases where rows compete.
TEST(ConditionTable, EachRowWinsWhereItIsFirst) {
    const MatchCase cases[] = {
        {"0 detail, waiting, auto-open hides", 2, kWaitingNormal, true, false, false, 0, 4},
        {"1 progress, waiting, auto-open hides", 3, kWaitingNormal, true, false, false, 1, 4},
        {"2 hidden, waiting, normal stays hidden", 4, kWaitingNormal, false, false, false, 2, 4},
        {"3 hidden, waiting, same error stays hidden", 4, kWaitingError, false, true, false, 3, 4},
        {"4 hidden, waiting, new error pops up", 4, kWaitingError, false, false, false, 4, 1},
        {"5 pop-up, waiting, error stays", 1, kWaitingError, false, false, false, 5, 1},
        {"6 ready, auto-open, help open hides", 3, kReadyNormal, true, false, true, 6, 4},
        {"7 ready, auto-open closes", 1, kReadyNormal, true, false, false, 7, 0},
        {"8 ready, normal shows detail", 4, kReadyNormal, false, false, false, 8, 2},
        {"9 ready, error shows detail", 3, kReadyError, false, false, false, 9, 2},
        {"10 printing, normal shows progress", 1, kPrintingNormal, false, false, false, 10, 3},
        {"11 printing, error pops up", 4, kPrintingError, false, false, false, 11, 1},
        {"12 detail, waiting, normal stays detail", 2, kWaitingNormal, false, false, false, 12, 2},
        {"13 detail, waiting, error stays detail", 2, kWaitingError, false, false, false, 13, 2},

        {"same error but shown: row 3 only when hidden", 1, kWaitingError, false, true, false, 5,
         1},
        {"hidden, waiting, error, same status with auto-open", 4, kWaitingError, true, true, true,
         3, 4},
        {"hidden, waiting, normal with auto-open: row 2", 4, kWaitingNormal, true, true, true, 2,
         4},
        {"pop-up, waiting, normal, auto-open: no row for it, detail", 1, kWaitingNormal, true,
         false, false, 12, 2},
        {"progress, waiting, error: detail", 3, kWaitingError, true, true, true, 13, 2},
        {"help window without auto-open: detail", 2, kReadyNormal, false, false, true, 8, 2},
        {"help window, auto-open, ready but error: detail", 2, kReadyError, true, false, true, 9,
         2},
        {"auto-open printing: progress", 4, kPrintingNormal, true, true, true, 10, 3},
        {"no layout yet takes the any-layout rows", 0, kReadyNormal, false, false, false, 8, 2},
        {"no layout yet, waiting, auto-open", 0, kWaitingNormal, true, false, false, 12, 2},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The three flags are passed in the order auto-open, same status, help window.
        const ConditionMatch match =
            MatchConditionTable(c.layout, c.code, {c.autoOpen, c.sameStatus, c.helpWindow});
        EXPECT_EQ(c.row, match.row);
        EXPECT_EQ(c.next, match.next);
        // The match also reports the winning row's own condition, flag bits included.
        EXPECT_EQ(kExpectedRows[c.row].condition, match.condition);
    }
}

// Rows 6 to 11 match in layouts 0 to 4 alike, since no earlier layout-bound row covers ready or
// printing codes.
TEST(ConditionTable, AnyLayoutRowsApplyInEveryLayout) {
    for (int layout = 0; layout <= 4; ++layout) {
        SCOPED_TRACE(layout);
        EXPECT_EQ(6, MatchConditionTable(layout, kReadyNormal, {true, false, true}).row);
        EXPECT_EQ(7, MatchConditionTable(layout, kReadyNormal, {true, true, false}).row);
        EXPECT_EQ(8, MatchConditionTable(layout, kReadyNormal, {false, true, true}).row);
        EXPECT_EQ(9, MatchConditionTable(layout, kReadyError, {true, true, true}).row);
        EXPECT_EQ(10, MatchConditionTable(layout, kPrintingNormal, {true, true, true}).row);
        EXPECT_EQ(11, MatchConditionTable(layout, kPrintingError, {true, true, true}).row);
    }
}

// The code must be one of the six situation codes exactly: a code carrying a flag bit itself, such
// as 0x10101, matches no row even with every flag set. No match reports kNoRowMatched as both row
// and next, and 0 as the condition.
TEST(ConditionTable, CodesOfNoRowMatchNothing) {
    for (uint32_t code : {0u, 0x100u, 0x103u, 0x301u, 0x501u, 0x10101u, 0x800u + 1}) {
        SCOPED_TRACE(code);
        const ConditionMatch match = MatchConditionTable(2, code, {true, true, true});
        EXPECT_EQ(kNoRowMatched, match.row);
        EXPECT_EQ(kNoRowMatched, match.next);
        EXPECT_EQ(0u, match.condition);
    }
    // Layouts outside 1-4 meet only the any-layout rows, never the end row.
    EXPECT_EQ(12, MatchConditionTable(7, kWaitingNormal, {true, true, true}).row);
}

// Printing needs the first argument true and the second non-zero; otherwise the third argument
// picks waiting over ready.
TEST(DialogCondition, SituationAndConditionCode) {
    EXPECT_EQ(JobSituation::kPrinting, JudgeJobSituation(true, 7, false));
    EXPECT_EQ(JobSituation::kPrinting, JudgeJobSituation(true, 7, true));
    EXPECT_EQ(JobSituation::kWaiting, JudgeJobSituation(false, 7, true));
    EXPECT_EQ(JobSituation::kWaiting, JudgeJobSituation(true, 0, true));
    EXPECT_EQ(JobSituation::kReady, JudgeJobSituation(false, 7, false));
    EXPECT_EQ(JobSituation::kReady, JudgeJobSituation(true, 0, false));

    // The code is the situation's high byte plus 1 for normal or 2 when a pop-up is wanted.
    EXPECT_EQ(0x101u, ConditionCode(JobSituation::kReady, false));
    EXPECT_EQ(0x102u, ConditionCode(JobSituation::kReady, true));
    EXPECT_EQ(0x201u, ConditionCode(JobSituation::kPrinting, false));
    EXPECT_EQ(0x202u, ConditionCode(JobSituation::kPrinting, true));
    EXPECT_EQ(0x401u, ConditionCode(JobSituation::kWaiting, false));
    EXPECT_EQ(0x402u, ConditionCode(JobSituation::kWaiting, true));

    EXPECT_EQ(std::wstring(L"Job is printing\n"), JobSituationTraceText(JobSituation::kPrinting));
    EXPECT_EQ(std::wstring(L"Job is waiting\n"), JobSituationTraceText(JobSituation::kWaiting));
    EXPECT_EQ(std::wstring(L"Job is ready\n"), JobSituationTraceText(JobSituation::kReady));
}

// Every layout from the pop-up to the hidden progress meets some row for every situation and
// pop-up wish, with no flags set.
TEST(DialogCondition, EveryCodeMatchesSomeRowInEveryLayout) {
    for (int layout = ZEL_DLGTYPE_POPUP; layout <= ZEL_DLGTYPE_HIDEPROGRESS; ++layout) {
        for (JobSituation situation :
             {JobSituation::kReady, JobSituation::kPrinting, JobSituation::kWaiting}) {
            for (bool popup : {false, true}) {
                const ConditionMatch match = MatchConditionTable(
                    layout, ConditionCode(situation, popup), {false, false, false});
                EXPECT_NE(kNoRowMatched, match.row);
            }
        }
    }
}

// The {} leaves every field not set here zero or false. The window counts as visible in every
// layout but the hidden progress. Status 5 is one that needs attention when a pop-up is wanted.
DialogConditionInput Input(int layout, JobSituation situation, bool popup, int status = 5) {
    DialogConditionInput input{};
    input.currentLayout = layout;
    input.statusNumber = status;
    input.popupWanted = popup;
    input.situation = situation;
    input.windowVisible = layout != ZEL_DLGTYPE_HIDEPROGRESS;
    return input;
}

// The calls run in order and share last, so each case sees the status number the one before left.
TEST(DialogCondition, ChangesClosesOrKeepsTheLayout) {
    int last = 0;
    // Printing with an error opens the pop-up from the hidden progress.
    DialogConditionDecision d =
        CheckDialogCondition(Input(4, JobSituation::kPrinting, true), &last);
    EXPECT_EQ(0x202u, d.conditionCode);
    EXPECT_EQ(11, d.match.row);
    EXPECT_TRUE(d.changeLayout);
    // Changing to the pop-up ends the grace time; the next case shows that changing to the detail
    // layout does not.
    EXPECT_TRUE(d.endGraceTime);
    EXPECT_FALSE(d.close);
    EXPECT_EQ(ZEL_DLGTYPE_POPUP, d.answer);

    // Ready and normal in the detail layout stays: nothing to change, the grace time goes on.
    d = CheckDialogCondition(Input(2, JobSituation::kReady, false), &last);
    EXPECT_EQ(8, d.match.row);
    EXPECT_FALSE(d.changeLayout);
    EXPECT_FALSE(d.endGraceTime);
    EXPECT_EQ(ZEL_DLGTYPE_DETAIL, d.answer);

    // Changing to the detail layout keeps the grace time.
    d = CheckDialogCondition(Input(3, JobSituation::kReady, false), &last);
    EXPECT_TRUE(d.changeLayout);
    EXPECT_FALSE(d.endGraceTime);
    EXPECT_EQ(ZEL_DLGTYPE_DETAIL, d.answer);

    // Ready and normal after an automatic opening closes the window.
    DialogConditionInput input = Input(3, JobSituation::kReady, false);
    input.autoOpen = true;
    d = CheckDialogCondition(input, &last);
    EXPECT_EQ(7, d.match.row);
    EXPECT_TRUE(d.close);
    EXPECT_FALSE(d.changeLayout);
    EXPECT_FALSE(d.endGraceTime);
    // Row 7 leads to 0, which closes the window and is given as the answer, with no layout change.
    EXPECT_EQ(0, d.answer);

    // ... unless the help window is open: the window hides and keeps watching.
    input.helpWindowExists = true;
    d = CheckDialogCondition(input, &last);
    EXPECT_EQ(6, d.match.row);
    EXPECT_FALSE(d.close);
    EXPECT_TRUE(d.changeLayout);
    EXPECT_EQ(ZEL_DLGTYPE_HIDEPROGRESS, d.answer);
}

// The remembered number in last is what sets the same-status flag: a status equal to it while
// hidden matches row 3 instead of row 4.
TEST(DialogCondition, RepeatedErrorWhileHiddenStaysHidden) {
    int last = 0;
    DialogConditionInput input = Input(4, JobSituation::kWaiting, true, 6);
    DialogConditionDecision d = CheckDialogCondition(input, &last);
    EXPECT_EQ(4, d.match.row) << "a new error opens the pop-up";
    EXPECT_EQ(ZEL_DLGTYPE_POPUP, d.answer);
    // Opening the pop-up stores this status number, so the next identical call counts as the same
    // status.
    EXPECT_EQ(6, last);

    d = CheckDialogCondition(input, &last);
    EXPECT_EQ(3, d.match.row) << "the same error again keeps the window hidden";
    EXPECT_FALSE(d.changeLayout);
    EXPECT_EQ(ZEL_DLGTYPE_HIDEPROGRESS, d.answer);

    input.statusNumber = 7;
    d = CheckDialogCondition(input, &last);
    EXPECT_EQ(4, d.match.row) << "a different error opens it";
    EXPECT_EQ(7, last);

    // The first check compares with 0, and closing remembers the number too.
    int fresh = 0;
    input.statusNumber = 0;
    EXPECT_EQ(3, CheckDialogCondition(input, &fresh).match.row);
    DialogConditionInput closing = Input(1, JobSituation::kReady, false, 9);
    closing.autoOpen = true;
    EXPECT_TRUE(CheckDialogCondition(closing, &fresh).close);
    EXPECT_EQ(9, fresh);
}

// A status needs attention only when a pop-up is wanted and the number is not one of 20, 21 and
// 32; with no pop-up wanted, even 5 does not.
TEST(DialogCondition, AttentionLeavesOutPrintableWarningsAndCommError) {
    EXPECT_TRUE(StatusNeedsAttention(true, 5));
    EXPECT_TRUE(StatusNeedsAttention(true, 1000));
    EXPECT_FALSE(StatusNeedsAttention(true, 20));
    EXPECT_FALSE(StatusNeedsAttention(true, 21));
    EXPECT_FALSE(StatusNeedsAttention(true, 32));
    EXPECT_FALSE(StatusNeedsAttention(false, 5));
}

struct WaitCase {
    const char* what;
    bool dialogOpen;
    uint32_t reason;
    bool popup;
    int status;
    WaitDialogAction action;
};

// With no wait dialog open, the waits for reasons 2 and 4 resume for the current job unless the
// status needs attention; the other reasons shown get no action. With a wait dialog open, it is
// told of an error only when the status needs attention.
TEST(DialogCondition, WaitDialogActions) {
    using A = WaitDialogAction;
    const WaitCase cases[] = {
        {"double-sided back resumed", false, 4, false, 5, A::kResumeWaitForCurrentJob},
        {"double-sided front resumed alike", false, 2, false, 5, A::kResumeWaitForCurrentJob},
        {"resumed through a printable warning", false, 4, true, 20, A::kResumeWaitForCurrentJob},
        {"put off while an error needs attention", false, 4, true, 5, A::kNone},
        {"cartridge check is not resumed here", false, 1, false, 5, A::kNone},
        {"scrape alert is not resumed here", false, 256, false, 5, A::kNone},
        {"nothing pending", false, 0, false, 5, A::kNone},
        {"open dialog told of an error", true, 0, true, 5, A::kTellWaitDialogOfError},
        {"open dialog not told of a warning", true, 0, true, 32, A::kNone},
        {"open dialog not told of a normal status", true, 4, false, 5, A::kNone},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs in the progress layout while printing, each with its own fresh last.
        DialogConditionInput input = Input(3, JobSituation::kPrinting, c.popup, c.status);
        input.waitDialogOpen = c.dialogOpen;
        input.firstPendingWaitReason = c.reason;
        int last = 0;
        EXPECT_EQ(c.action, CheckDialogCondition(input, &last).waitAction);
    }
    EXPECT_TRUE(IsDeferrableWaitReason(2));
    EXPECT_TRUE(IsDeferrableWaitReason(4));
    EXPECT_FALSE(IsDeferrableWaitReason(6));
}

// The view is shown before the change only when a wait dialog is open, the window is hidden, the
// layout changes to the pop-up, and the status does not need attention. Each later call breaks
// exactly one of these.
TEST(DialogCondition, HiddenByAWaitDialogShowsAgainForAPopUpWarning) {
    // A printable warning while printing opens the pop-up; a wait dialog had hidden the window.
    DialogConditionInput input = Input(3, JobSituation::kPrinting, true, 20);
    input.waitDialogOpen = true;
    input.windowVisible = false;
    int last = 0;
    EXPECT_TRUE(CheckDialogCondition(input, &last).showViewBeforeChange);
    input.statusNumber = 32;
    EXPECT_TRUE(CheckDialogCondition(input, &last).showViewBeforeChange);

    input.statusNumber = 5;  // an error: the wait dialog hears of it instead
    EXPECT_FALSE(CheckDialogCondition(input, &last).showViewBeforeChange);
    input.statusNumber = 20;
    input.windowVisible = true;
    EXPECT_FALSE(CheckDialogCondition(input, &last).showViewBeforeChange);
    input.windowVisible = false;
    input.waitDialogOpen = false;
    EXPECT_FALSE(CheckDialogCondition(input, &last).showViewBeforeChange);
    input.waitDialogOpen = true;
    input.currentLayout = ZEL_DLGTYPE_POPUP;  // already there: no change, nothing to show
    EXPECT_FALSE(CheckDialogCondition(input, &last).showViewBeforeChange);
    input.currentLayout = 3;
    input.popupWanted = false;  // progress layout next, not the pop-up
    EXPECT_FALSE(CheckDialogCondition(input, &last).showViewBeforeChange);
}

// Stands in for the user's settings: it records the category asked for, writes the sound and
// notify values only when writes is set, and returns the given result.
class FakeSettings : public NotificationSettings {
  public:
    FakeSettings(int result, int sound, int notify, bool writes = true)
        : result_(result), sound_(sound), notify_(notify), writes_(writes) {}
    int GetNotifySetting(int category, int* sound, int* notify) const override {
        askedCategory = category;
        if (writes_) {
            *sound = sound_;
            *notify = notify_;
        }
        return result_;
    }
    // Mutable because GetNotifySetting is const but must still record the category.
    mutable int askedCategory = -1;

  private:
    int result_, sound_, notify_;
    bool writes_;
};

// A pop-up is wanted only with a zero result and a non-zero notify value. The sound switch follows
// the sound value whatever the result, and the sound class is passed through unchanged.
TEST(NotificationLookup, AnswersFromTheUsersChoices) {
    FakeSettings both(0, 1, 1);
    NotificationAnswer a = LookUpNotification(both, 12, 3);
    EXPECT_EQ(12, both.askedCategory);
    EXPECT_TRUE(a.popupWanted);
    EXPECT_TRUE(a.soundWanted);
    EXPECT_EQ(3, a.soundClass);

    a = LookUpNotification(FakeSettings(0, 0, 0), 12, 4);
    EXPECT_FALSE(a.popupWanted);
    EXPECT_FALSE(a.soundWanted);
    EXPECT_EQ(4, a.soundClass);

    // Without the "Notify" key nothing pops up, and the sound switch is kept as read.
    a = LookUpNotification(FakeSettings(1, 1, 0), 12, 4);
    EXPECT_FALSE(a.popupWanted);
    EXPECT_TRUE(a.soundWanted);

    // A reader that writes nothing wants nothing.
    a = LookUpNotification(FakeSettings(1, 1, 1, false), 12, 4);
    EXPECT_FALSE(a.popupWanted);
    EXPECT_FALSE(a.soundWanted);

    // Any non-zero flag counts.
    EXPECT_TRUE(LookUpNotification(FakeSettings(0, 2, 7), 1, 0).popupWanted);
}

// With notification off no pop-up is wanted, so printing gives the normal code 0x201 and the
// hidden layout moves to the progress layout without attention.
TEST(NotificationLookup, NotificationOffCountsAsNormal) {
    const NotificationAnswer off = LookUpNotification(FakeSettings(1, 0, 0), 30, 1);
    int last = 0;
    const DialogConditionDecision d =
        CheckDialogCondition(Input(4, JobSituation::kPrinting, off.popupWanted), &last);
    EXPECT_EQ(0x201u, d.conditionCode);
    EXPECT_EQ(ZEL_DLGTYPE_PROGRESS, d.answer);
    EXPECT_FALSE(d.attention);
}

// A sound plays only when the first argument is true, the choice wants a sound, and its class is
// neither 0 nor the class in last. last takes the class on every call where the first argument is
// true, and goes back to kNoSoundClass when it is false.
TEST(SoundChoice, PlaysOncePerClassWhileWantedAndPossible) {
    int last = kNoSoundClass;
    EXPECT_TRUE(ChooseStatusSound(true, {true, true, 3}, &last));
    EXPECT_EQ(3, last);
    EXPECT_FALSE(ChooseStatusSound(true, {true, true, 3}, &last)) << "same class again";
    EXPECT_FALSE(ChooseStatusSound(true, {false, false, 4}, &last)) << "not wanted";
    EXPECT_EQ(4, last) << "remembered even when silent";
    EXPECT_FALSE(ChooseStatusSound(true, {true, true, 4}, &last));
    EXPECT_TRUE(ChooseStatusSound(true, {true, true, 3}, &last));

    EXPECT_FALSE(ChooseStatusSound(false, {true, true, 5}, &last)) << "no job, no player";
    EXPECT_EQ(kNoSoundClass, last);
    EXPECT_TRUE(ChooseStatusSound(true, {true, true, 3}, &last)) << "sounds again once possible";
    EXPECT_FALSE(ChooseStatusSound(true, {true, true, 0}, &last)) << "a status without a sound";
    EXPECT_EQ(0, last);
}

}  // namespace
}  // namespace zel
