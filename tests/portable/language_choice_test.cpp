/*
 * Checks how a language is picked from lines of the form SECTION=primary,sub, read as hex, where
 * lines without = or without a sub number are dropped. PickLanguageLine matches a LANGID by
 * primary and sub language, then by primary alone, then English, then the first line, and gives
 * nullopt when there are no lines. It also checks how notification items and a zero-separated
 * section text are split.
 */
#include "foundation/language_choice.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(LanguageChoice, PicksExactThenPrimaryThenEnglishThenFirst) {
    const std::vector<LanguageLine> lines =
        ParseLanguageLines({L"FRA=0C,1", L"JPN = 11, 1, extra", L"ENU=09,01", L"FRB=0c,2",
                            L"broken line", L"NOSUB=07"});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].section, L"JPN");
    EXPECT_EQ(lines[1].primary, 0x11u);
    const struct {
        unsigned language;
        size_t expected;
    } cases[] = {
        {0x0411, 1},  // Japanese: exact
        {0x080C, 3},  // primary 0C, sub 2
        {0x040C, 0},  // French (France)
        {0x0C0C, 0},  // primary only: the first French line
        {0x0407, 2},  // German: none, English
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickLanguageLine(lines, c.language), c.expected) << std::hex << c.language;
    }
    // With no English line, German falls back to the first line.
    const std::vector<LanguageLine> noEnglish = ParseLanguageLines({L"JPN=11,1", L"FRA=0C,1"});
    EXPECT_EQ(PickLanguageLine(noEnglish, 0x0407), 0u);
    EXPECT_EQ(PickLanguageLine({}, 0x0409), std::nullopt);
    // Characters that are not hex digits are skipped when the number is read.
    EXPECT_EQ(ParseLanguageLines({L"X=0x0C,sub2"})[0].primary, 0x0Cu);
}

TEST(LanguageChoice, NotificationItemsNeedThreeDigitsAndStopAtTheCount) {
    // Only ITEM followed by exactly three digits counts, in any case and with spaces allowed
    // around =. ITEM02 and ITEM0044 are skipped, and reading stops once the count of three is
    // reached.
    const std::vector<std::wstring> section = {L"ITEMNUM=3", L"ITEM001=1",  L"ITEM02=5",
                                               L"item003=0", L"ITEM0044=1", L"ITEM004 = 7",
                                               L"ITEM005=1", L"ITEMABC=1"};
    const std::vector<NotifyItem> items = ParseNotifyItems(section, 3);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].digits, L"001");
    EXPECT_EQ(items[1].digits, L"003");
    EXPECT_EQ(items[1].value, 0);
    EXPECT_EQ(items[2].digits, L"004");
    EXPECT_EQ(items[2].value, 7);
    EXPECT_TRUE(ParseNotifyItems(section, 0).empty());
}

TEST(LanguageChoice, SplitsASectionRead) {
    const wchar_t text[] = L"a=1\0b=2\0\0";
    // The length covers both strings and their zeros, and a length of 0 gives no strings.
    EXPECT_EQ(SplitSectionText(text, 8), (std::vector<std::wstring>{L"a=1", L"b=2"}));
    EXPECT_TRUE(SplitSectionText(text, 0).empty());
}

}  // namespace
}  // namespace zel
