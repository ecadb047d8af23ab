// The notification list's rows, value names, item count and column split.
#include <gtest/gtest.h>

#include <set>

#include "prefs/notify_list_rules.h"

namespace {

using zel::NotifyRowSource;

TEST(NotifyRowSources, FollowTheTableAndGiveEveryRowAValueOfItsOwn) {
    // The built-in table has four rows, with text ids from 1001 up and codes 12, 11, 9 and 501. A
    // larger count stops there, and zero or a negative count gives no rows.
    const std::vector<NotifyRowSource> four = zel::NotifyRowSources(4);
    ASSERT_EQ(four.size(), 4u);
    const int codes[] = {12, 11, 9, 501};
    for (size_t i = 0; i < four.size(); ++i) {
        EXPECT_EQ(four[i].textId, 1001u + i);
        EXPECT_EQ(four[i].code, codes[i]);
    }
    EXPECT_EQ(zel::NotifyRowSources(2).size(), 2u);
    EXPECT_TRUE(zel::NotifyRowSources(0).empty());
    EXPECT_TRUE(zel::NotifyRowSources(-3).empty());

    // A count beyond the table: no two rows may be stored under one value name.
    std::set<std::wstring> names;
    for (const NotifyRowSource& row : zel::NotifyRowSources(7)) {
        EXPECT_TRUE(names.insert(zel::NotifyValueName(row.code)).second) << row.code;
    }
    EXPECT_EQ(names.size(), 4u);
}

TEST(NotifyRowSources, SkipMarkedPairsAndStopAtTheEnd) {
    // A pair with text -1 is skipped and {0, 0} ends the table, so the 1004 pair after it is never
    // read.
    const zel::NotifyItemPair table[] = {{1001, 12}, {-1, 99}, {1003, 9}, {0, 0}, {1004, 501}};
    const std::vector<NotifyRowSource> rows = zel::NotifyRowSources(5, table);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].textId, 1003u);
    EXPECT_EQ(rows[1].code, 9);
}

TEST(NotifyValueName, IsThreeDigits) {
    // Codes are zero-padded to three digits.
    EXPECT_EQ(zel::NotifyValueName(12), L"012");
    EXPECT_EQ(zel::NotifyValueName(9), L"009");
    EXPECT_EQ(zel::NotifyValueName(501), L"501");
    EXPECT_EQ(zel::NotifyValueName(0), L"000");
}

TEST(ParseNotifyItemCount, TakesOnlyADecimalNumber) {
    const struct {
        const wchar_t* text;
        int count;
    } cases[] = {{L"4", 4},  {L" 12 ", 12}, {L"0", 0},  {L"", 0},      {L"four", 0},
                 {L"4x", 0}, {L"-4", 0},    {L"+4", 0}, {L"99999", 0}, {L"999", 999}};
    // Only decimal digits with spaces around them are taken. A sign, a letter or a number as large
    // as 99999 gives 0, as does empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(zel::ParseNotifyItemCount(c.text), c.count) << "text: " << c.text;
    }
}

TEST(StoredPreferenceValues, ReadAsTheDialogShowsThem) {
    // SwitchValue keeps only 1 and IconDesignValue keeps 1 to 3; everything else reads as 0.
    // PreviewBitmapId is 501 plus the design for designs 0 and 2, and 500 for design 3 or when the
    // flag is false.
    EXPECT_EQ(zel::SwitchValue(1), 1u);
    for (uint32_t other : {0u, 2u, 0xFFFFFFFFu}) EXPECT_EQ(zel::SwitchValue(other), 0u);
    for (uint32_t kept : {1u, 2u, 3u}) EXPECT_EQ(zel::IconDesignValue(kept), kept);
    for (uint32_t other : {0u, 4u, 0xFFFFFFFFu}) EXPECT_EQ(zel::IconDesignValue(other), 0u);
    EXPECT_EQ(zel::PreviewBitmapId(0, true), 501u);
    EXPECT_EQ(zel::PreviewBitmapId(2, true), 503u);
    EXPECT_EQ(zel::PreviewBitmapId(3, true), 500u) << "no design 3 to preview";
    EXPECT_EQ(zel::PreviewBitmapId(1, false), 500u);
}

TEST(SplitNotifyColumns, SharesTheSpareWidthOrKeepsTheSecondColumnWhole) {
    // The width beyond both needs is split, with column 0 taking half rounded down and column 1
    // the rest. So 300 leaves 150 spare, giving 175 and 125, and 151 leaves 1, giving 100 and 51.
    // When the list is too narrow for both, column 1 keeps its need up to the whole width and
    // column 0 takes what is left, never going below 0.
    const struct {
        int list, firstNeed, secondNeed, first, second;
    } cases[] = {
        {300, 100, 50, 175, 125},  // spare 150: half to column 0
        {151, 100, 50, 100, 51},   // spare 1
        {120, 100, 50, 70, 50},    // too narrow: column 1 keeps its need
        {40, 100, 50, 0, 40},      // narrower than column 1
        {0, 10, 10, 0, 0},
    };
    for (const auto& c : cases) {
        const zel::NotifyColumnWidths widths =
            zel::SplitNotifyColumns(c.list, c.firstNeed, c.secondNeed);
        EXPECT_EQ(widths.first, c.first) << c.list;
        EXPECT_EQ(widths.second, c.second) << c.list;
        EXPECT_EQ(widths.first + widths.second, c.list);
    }
}

}  // namespace
