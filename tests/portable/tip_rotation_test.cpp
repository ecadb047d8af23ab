/*
 * Exercises the tip rotation: building the tip list from a count string and the strings that
 * exist, stepping through it on ticks or on a new job, and adding or removing the ink-low tip as
 * status reports arrive. Each tip pairs a text id from 2300 with a help id 100 higher, and the
 * ink-low tip uses 2201 with help 2202. A rotation shows no tip, index -1, until ChangeNextTip is
 * first called. The last test checks how far a grown window is raised to stay on the screen.
 */
#include "window/tip_rotation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "window/window_fit.h"

namespace {

using zel::TipEntry;
using zel::TipRotation;

// The sample driver's strings: 2203 says 4, the ink-low pair exists, three tips.
TipRotation SampleRotation() {
    TipRotation rotation;
    // The callback says which string ids exist; here texts 2300 to 2302 and helps 2400 to 2402, so
    // a fourth tip would lack both.
    rotation.Build(4, true, [](unsigned id) {
        return (id >= 2300 && id <= 2302) || (id >= 2400 && id <= 2402);
    });
    return rotation;
}

std::vector<unsigned> TextIds(const TipRotation& rotation) {
    std::vector<unsigned> ids;
    for (const TipEntry& tip : rotation.Tips()) ids.push_back(tip.textId);
    return ids;
}

// The index shown after each of n changes.
std::vector<int> Indexes(TipRotation* rotation, int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
        rotation->ChangeNextTip();
        seen.push_back(rotation->NowIndex());
    }
    return seen;
}

constexpr uint32_t kInkLowOfInk2 = 0x10;  // the first bit of the second ink's four

TEST(TipRotation, TheCountStringIsReadAsABoundedDecimalNumber) {
    const struct {
        const wchar_t* text;
        int count;
    } cases[] = {
        {L"4", 4},
        {L"0007", 7},
        {L"", 0},
        {L"0", 0},
        {L"-3", 0},
        {L" 4", 0},
        {L"4x", 0},
        {L"0x10", 0},
        {L"100", 100},
        {L"101", zel::kMostTips},
        {L"4294967297", zel::kMostTips},
        {L"99999999999999999999999", zel::kMostTips},
    };
    // Only plain decimal digits count: a sign, a blank, a trailing letter or a hex prefix gives 0,
    // leading zeros are allowed, and anything above 100 is held at kMostTips, even past the range
    // of a 32-bit or 64-bit number.
    for (const auto& c : cases) EXPECT_EQ(zel::TipCountFromText(c.text), c.count) << c.text;
    // With 100 texts from 2300 the last is 2399, so no text id reaches the helps that start at
    // 2400.
    EXPECT_EQ(zel::kMostTips, 100) << "the texts must stay below the help strings";
}

TEST(TipRotation, ListsTheTipsWhoseTextAndHelpExist) {
    // The pair present, the count of 4 leaves three places for the regular tips, so 2300 to 2302
    // are listed.
    EXPECT_EQ(TextIds(SampleRotation()), (std::vector<unsigned>{2300, 2301, 2302}))
        << "the ink-low pair takes one of the count's places";

    TipRotation rotation;
    // Without the pair all four are looked for; the second lacks its help and is left out.
    rotation.Build(4, false, [](unsigned id) { return id != 2401; });
    // Tip 2301 is skipped because its help 2401 is missing, yet the search goes on to 2303, so
    // three tips are still listed.
    EXPECT_EQ(TextIds(rotation), (std::vector<unsigned>{2300, 2302, 2303}));
    EXPECT_EQ(rotation.Tips()[1].helpId, 2402u) << "each text keeps its own help";

    rotation.Build(0, true, [](unsigned) { return true; });
    EXPECT_TRUE(rotation.Tips().empty()) << "a count of 0 lists nothing, not even ink-low";
    // With nothing listed an ink-low status adds nothing and reports no change.
    EXPECT_FALSE(rotation.OnStatus(0, kInkLowOfInk2, 0, false, 0));
    EXPECT_TRUE(rotation.Tips().empty());

    // A count far beyond the strings' room never reaches into the help strings.
    std::set<unsigned> asked;
    rotation.Build(1000000, false, [&asked](unsigned id) {
        asked.insert(id);
        return true;
    });
    // The count is cut to 100, so texts run up to 2399 and the largest id ever asked about is its
    // help, 2499.
    EXPECT_EQ(rotation.Tips().size(), static_cast<size_t>(zel::kMostTips));
    EXPECT_EQ(rotation.Tips().back().textId, 2399u);
    EXPECT_EQ(*asked.rbegin(), 2499u);
}

TEST(TipRotation, GoesRoundTheListAndNeverPastIt) {
    TipRotation rotation = SampleRotation();
    // A fresh rotation shows nothing until the first ChangeNextTip.
    EXPECT_EQ(rotation.NowIndex(), -1);
    EXPECT_EQ(rotation.Current(), nullptr);
    // Three tips: the fourth and fifth changes wrap back to 0 and 1.
    EXPECT_EQ(Indexes(&rotation, 5), (std::vector<int>{0, 1, 2, 0, 1}));
    // Rewind drops the position, so the next change shows index 0 rather than 2.
    rotation.Rewind();
    EXPECT_EQ(Indexes(&rotation, 1), (std::vector<int>{0})) << "from the first after hiding";

    TipRotation empty;
    // A null callback is accepted here since a count of 0 asks about no string.
    empty.Build(0, false, nullptr);
    EXPECT_EQ(Indexes(&empty, 3), (std::vector<int>{-1, -1, -1})) << "no tips, no index";
    EXPECT_EQ(empty.Current(), nullptr);
    // Tick may report a change, but with no tips there is still nothing to show.
    EXPECT_FALSE(empty.Tick() && empty.Current() != nullptr);
}

TEST(TipRotation, ATipStaysFifteenSecondsExceptInAJobsLastSeconds) {
    TipRotation rotation = SampleRotation();
    rotation.ChangeNextTip();
    // Ticks every 3 seconds: the fifth changes the tip.
    for (int tick = 1; tick < 5; ++tick) EXPECT_FALSE(rotation.Tick()) << tick;
    EXPECT_TRUE(rotation.Tick());
    // The countdown starts at 5 after ChangeNextTip, and the fifth tick moves from index 0 to 1.
    EXPECT_EQ(rotation.NowIndex(), 1);

    const struct {
        bool valid;
        uint32_t seconds;
        bool changes;
    } cases[] = {{true, 14, false}, {true, 0, false}, {true, 15, true}, {false, 3, true}};
    for (const auto& c : cases) {
        TipRotation job = SampleRotation();
        job.ChangeNextTip();
        job.OnStatus(0, 0, 5, c.valid, c.seconds);
        for (int tick = 1; tick < 5; ++tick) EXPECT_FALSE(job.Tick());
        EXPECT_EQ(job.Tick(), c.changes) << c.valid << " " << c.seconds;
        EXPECT_EQ(job.NowIndex(), c.changes ? 1 : 0);
        EXPECT_EQ(job.Countdown(), TipRotation::kTicksPerTip) << "the count starts over";
    }
}

TEST(TipRotation, ANewJobBringsTheNextTip) {
    TipRotation rotation = SampleRotation();
    rotation.ChangeNextTip();
    // The first status only notes job 7; repeating it or reporting no job (0) changes nothing and
    // leaves the countdown alone, while a different id, 8, moves to the next tip and refills the
    // countdown.
    EXPECT_FALSE(rotation.OnStatus(0, 0, 7, false, 0)) << "not on the first status";
    rotation.Tick();
    rotation.Tick();
    EXPECT_FALSE(rotation.OnStatus(0, 0, 7, false, 0)) << "the same job";
    EXPECT_FALSE(rotation.OnStatus(0, 0, 0, false, 0)) << "no job";
    // Two ticks took the countdown from 5 to 3, and the status calls in between did not touch it.
    EXPECT_EQ(rotation.Countdown(), 3);
    EXPECT_TRUE(rotation.OnStatus(0, 0, 8, false, 0));
    EXPECT_EQ(rotation.NowIndex(), 1);
    EXPECT_EQ(rotation.Countdown(), TipRotation::kTicksPerTip);
}

TEST(TipRotation, TheInkLowTipIsListedOnlyWhileAnInkRunsLow) {
    TipRotation rotation = SampleRotation();
    rotation.ChangeNextTip();
    rotation.OnStatus(0, kInkLowOfInk2, 0, false, 0);
    rotation.OnStatus(0, 0x10000000, 0, false, 0);
    // The ink-low tip goes at the end of the list and is added only once, however many low-ink
    // statuses follow.
    EXPECT_EQ(TextIds(rotation), (std::vector<unsigned>{2300, 2301, 2302, 2201})) << "once";
    EXPECT_EQ(rotation.Tips().back().helpId, 2202u);

    // Other warnings or ink states keep the list as it is; only a clean status takes it out.
    rotation.OnStatus(0x2, 0x2, 0, false, 0);
    // A status with other bits set leaves the ink-low tip listed; only the all-zero status on the
    // next call removes it.
    EXPECT_TRUE(rotation.InkLowListed());
    rotation.OnStatus(0, 0, 0, false, 0);
    EXPECT_EQ(TextIds(rotation), (std::vector<unsigned>{2300, 2301, 2302}));

    TipRotation withoutPair;
    withoutPair.Build(4, false, [](unsigned) { return true; });
    // Without the ink-low strings (pair false) nothing is added, even while an ink runs low.
    withoutPair.OnStatus(0, kInkLowOfInk2, 0, false, 0);
    EXPECT_FALSE(withoutPair.InkLowListed());
}

TEST(TipRotation, TheInkLowTipLeavingWhileShownLeavesNoIndexPastTheList) {
    TipRotation rotation = SampleRotation();
    rotation.OnStatus(0, kInkLowOfInk2, 0, false, 0);
    // Four changes over the three tips and the ink-low tip land on index 3, the ink-low tip.
    Indexes(&rotation, 4);
    ASSERT_EQ(rotation.Current()->textId, 2201u);
    // Removing the shown tip returns true and the index wraps to the first tip instead of staying
    // past the shortened list.
    EXPECT_TRUE(rotation.OnStatus(0, 0, 0, false, 0)) << "another tip takes its place";
    ASSERT_NE(rotation.Current(), nullptr);
    EXPECT_EQ(rotation.Current()->textId, 2300u);

    // Not shown: the tip shown stays.
    rotation.OnStatus(0, kInkLowOfInk2, 0, false, 0);
    // The ink-low tip is back at the end and one change shows index 1 (2301); removing the ink-low
    // tip now returns false and 2301 stays shown.
    rotation.ChangeNextTip();
    EXPECT_FALSE(rotation.OnStatus(0, 0, 0, false, 0));
    EXPECT_EQ(rotation.Current()->textId, 2301u);
}

// RaisedTop gives a new top only when top + height passes the usable height: 600 + 300 = 900 > 800
// moves the top to 800 - 300 = 500, a window taller than the area goes to 0, and a top whose sum
// with the height passes the int range is placed at 0 too.
TEST(WindowFit, AGrownWindowMovesUpOnlyWhenItLeavesTheScreen) {
    const struct {
        int top, height, usable;
        std::optional<int> raised;
    } cases[] = {
        {100, 300, 800, std::nullopt}, {500, 300, 800, std::nullopt},
        {600, 300, 800, 500},          {0, 900, 800, 0},
        {-50, 300, 800, std::nullopt}, {2147483000, 2000, 800, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zel::RaisedTop(c.top, c.height, c.usable), c.raised) << c.top << " " << c.height;
    }
}

}  // namespace
