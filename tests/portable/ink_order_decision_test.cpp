// The ink order decision as one table: the status's levels and what the printer's key holds in,
// whether the program starts, for which threshold, and what is written back.
#include "inksupply/ink_order_decision.h"

#include <gtest/gtest.h>

namespace {

using zel::InkOrderInputs;
using zel::InkOrderWrite;
using Stored = std::array<std::optional<uint32_t>, zel::kInkOrderSlots>;

// Every slot holds a value, so the decision sees a stored level for each ink; Stored{} instead
// leaves every slot empty.
Stored All(uint32_t value) {
    Stored s;
    s.fill(value);
    return s;
}

// These are the writes that re-arm the stored levels, always all six InkOrderLevel names, whatever
// the number of inks.
std::vector<InkOrderWrite> Levels(uint32_t value) {
    std::vector<InkOrderWrite> w;
    for (int i = 1; i <= 6; ++i) w.push_back({L"InkOrderLevel_" + std::to_wstring(i), value});
    return w;
}

// These are the InkOrderLast writes for the first six levels only, so an eighth ink, as in the
// last table case, is not recorded.
std::vector<InkOrderWrite> Lasts(std::vector<uint32_t> levels) {
    std::vector<InkOrderWrite> w;
    for (size_t i = 0; i < levels.size() && i < 6; ++i) {
        w.push_back({L"InkOrderLast_" + std::to_wstring(i + 1), levels[i]});
    }
    return w;
}

std::vector<InkOrderWrite> Join(std::vector<InkOrderWrite> a, const std::vector<InkOrderWrite>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds inputs with every switch on (takes part, key open, user enable 1), so each case turns off
// only what it tests; last defaults to all slots empty.
InkOrderInputs Armed(std::vector<uint8_t> levels, Stored stored, Stored last = Stored{}) {
    InkOrderInputs in;
    in.takesPart = true;
    in.keyOpen = true;
    in.userEnable = 1;
    in.levels = std::move(levels);
    in.stored = stored;
    in.last = last;
    return in;
}

// A thresholdIndex of -1 means no threshold was chosen, and threshold is compared only when an
// index is expected.
struct Case {
    const char* what;
    InkOrderInputs in;
    bool start;
    int thresholdIndex;
    uint32_t threshold;
    std::vector<InkOrderWrite> writes;
};

// Without thresholds set, the cases run on 20, 10, 5 and 0, the same values ParseBorderLine gives
// for empty text.
TEST(InkOrderDecision, Table) {
    zel::InkOrderThresholds custom;
    custom.t = {30, 15, 8, 0};
    zel::InkOrderThresholds lowered;
    lowered.t = {10, 5, 2, 0};
    zel::InkOrderThresholds emptyAtThree;
    emptyAtThree.t = {20, 10, 5, 3};

    std::vector<Case> cases;
    // The lowest level, 19, falls under the stored 20, so index 0 with threshold 20 is named.
    cases.push_back({"first threshold crossed", Armed({60, 30, 19}, All(20)), true, 0, 20,
                     Lasts({60, 30, 19})});
    // After remind me later the stored value is 10. Level 15 is held back even though it is under
    // the first threshold 20, and level 9 then names index 1, threshold 10.
    cases.push_back({"after remind me later, 15 is not yet due", Armed({60, 30, 15}, All(10)),
                     false, -1, 0, Lasts({60, 30, 15})});
    cases.push_back({"after remind me later, 9 asks for the second", Armed({60, 30, 9}, All(10)),
                     true, 1, 10, Lasts({60, 30, 9})});
    // An ink at 0 names index 3 even when the last status already held 0, so the empty notice is
    // raised again at each status.
    cases.push_back({"an empty ink asks at every status", Armed({0, 50}, All(0), {0, 50}), true, 3,
                     0, Lasts({0, 50})});
    {
        // Cancel and an open notice only stop the start: the empty threshold is still chosen and
        // the last levels are still written.
        InkOrderInputs in = Armed({0, 50}, All(0));
        in.disabled = true;
        cases.push_back({"switched off by cancel", in, false, 3, 0, Lasts({0, 50})});
    }
    {
        InkOrderInputs in = Armed({0, 50}, All(0));
        in.noticeOnScreen = true;
        cases.push_back({"a notice is already up", in, false, 3, 0, Lasts({0, 50})});
    }
    {
        // Ink 1 rising from 3 to 100 counts as a new cartridge, so no notice starts and all six
        // stored levels are re-armed. They go to 20 when the lowest ink is 50 and to 10 when one
        // ink sits at 15.
        Stored last = All(50);
        last[0] = 3;
        cases.push_back({"a new cartridge re-arms the levels",
                         Armed({100, 60, 50, 70}, All(0), last), false, -1, 0,
                         Join(Levels(20), Lasts({100, 60, 50, 70}))});
        cases.push_back({"a new cartridge beside a low one", Armed({100, 60, 15, 70}, All(0), last),
                         false, -1, 0, Join(Levels(10), Lasts({100, 60, 15, 70}))});
    }
    {
        InkOrderInputs in = Armed({40, 29}, All(30));
        in.thresholds = custom;
        cases.push_back({"custom thresholds name the first", in, true, 0, 30, Lasts({40, 29})});
    }
    {
        // Missing stored levels are written as 20 whether or not a notice starts, and a level of
        // 18 under 20 starts at the first threshold.
        InkOrderInputs in = Armed({100, 100, 100, 100}, Stored{});
        cases.push_back({"stored levels missing, full ink: none, levels set", in, false, -1, 0,
                         Join(Levels(20), Lasts({100, 100, 100, 100}))});
        InkOrderInputs low = Armed({100, 18}, Stored{});
        cases.push_back({"stored levels missing, low ink: the first", low, true, 0, 20,
                         Join(Levels(20), Lasts({100, 18}))});
    }
    {
        // Lowered thresholds win over the stored 20. Level 15 is above the new first threshold 10,
        // so nothing is due, while 9 is under it and names 10.
        InkOrderInputs in = Armed({60, 15}, All(20));
        in.thresholds = lowered;
        cases.push_back(
            {"thresholds lowered below the level: none", in, false, -1, 0, Lasts({60, 15})});
        InkOrderInputs nine = Armed({60, 9}, All(20));
        nine.thresholds = lowered;
        cases.push_back(
            {"thresholds lowered, level below the new first", nine, true, 0, 10, Lasts({60, 9})});
    }
    {
        // With an empty threshold of 3, level 2 already counts as empty and names index 3.
        InkOrderInputs in = Armed({60, 0}, All(3));
        in.thresholds = emptyAtThree;
        cases.push_back({"empty threshold 3, empty ink", in, true, 3, 3, Lasts({60, 0})});
        InkOrderInputs two = Armed({60, 2}, All(3));
        two.thresholds = emptyAtThree;
        cases.push_back(
            {"empty threshold 3, level 2 counts as empty", two, true, 3, 3, Lasts({60, 2})});
    }
    {
        // User enable 0 wins over machine enable 1 and nothing at all is written. Once the user
        // value is reset, machine enable 1 applies.
        InkOrderInputs in = Armed({60, 15}, All(20));
        in.userEnable = 0;
        in.machineEnable = 1;
        cases.push_back({"the user's choice beats the machine's", in, false, -1, 0, {}});
        InkOrderInputs machine = Armed({60, 15}, All(20));
        machine.userEnable.reset();
        machine.machineEnable = 1;
        cases.push_back({"the machine's choice when the user made none", machine, true, 0, 20,
                         Lasts({60, 15})});
    }
    {
        // Without taking part, or without an open key, the empty threshold is still named, but
        // nothing starts and nothing is written.
        InkOrderInputs in = Armed({60, 0}, All(20));
        in.takesPart = false;
        cases.push_back({"a driver without an ink-tank type", in, false, 3, 0, {}});
        InkOrderInputs noKey = Armed({60, 0}, Stored{});
        noKey.keyOpen = false;
        cases.push_back({"no printer key: nothing to remember with", noKey, false, 3, 0, {}});
    }
    {
        // Levels 255, 253 and 254 never count as low, even under a stored 20. Among eight inks the
        // lowest, 4 in the eighth place, names index 2, threshold 5.
        InkOrderInputs in = Armed({255, 253, 254, 60}, All(20), All(255));
        cases.push_back(
            {"unknown levels alone are never due", in, false, -1, 0, Lasts({255, 253, 254, 60})});
        InkOrderInputs eight = Armed({50, 50, 50, 50, 50, 50, 50, 4}, All(20));
        cases.push_back({"the lowest of all inks, the first six remembered", eight, true, 2, 5,
                         Lasts({50, 50, 50, 50, 50, 50})});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zel::InkOrderDecision d = zel::DecideInkOrder(c.in);
        EXPECT_EQ(d.start, c.start);
        EXPECT_EQ(d.thresholdIndex, c.thresholdIndex);
        if (c.thresholdIndex >= 0) {
            EXPECT_EQ(d.threshold, c.threshold);
        }
        EXPECT_EQ(d.writes, c.writes);
    }
}

// The text holds up to four comma-separated numbers, with spaces allowed around each, and missing
// places repeat the last number given. A rising pair, 120, an empty field, a fifth number, a minus
// sign or a stray letter each fall back to 20, 10, 5, 0.
TEST(InkOrderDecision, BorderLineFillsFromTheLastNumberAndRefusesWhatCouldRaiseANotice) {
    struct {
        const wchar_t* text;
        std::array<uint32_t, 4> t;
    } cases[] = {
        {L"", {20, 10, 5, 0}},
        {L"30,15,8,0", {30, 15, 8, 0}},
        {L" 30 , 15 ,8,0", {30, 15, 8, 0}},
        {L"25,12", {25, 12, 12, 12}},
        {L"40", {40, 40, 40, 40}},
        {L"10,20,5,0", {20, 10, 5, 0}},
        {L"120,10,5,0", {20, 10, 5, 0}},
        {L"30,,5,0", {20, 10, 5, 0}},
        {L"30,15,8,0,0", {20, 10, 5, 0}},
        {L"-5", {20, 10, 5, 0}},
        {L"3x", {20, 10, 5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "BorderLine \"" << c.text << "\"");
        EXPECT_EQ(zel::ParseBorderLine(c.text).t, c.t);
    }
}

}  // namespace
