#include "comm/channel_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel {
namespace {

TEST(ChannelSelection, PrefersTheEarlierIdInTheOrderOverTheLibrarysOrder) {
    const std::vector<BdChannelEntry> entries = {
        {0x2000001, 0x4, 0}, {0x10000005, 0x3, 0}, {0x10010003, 0x8004, 0}, {0x4, 0x1, 0}};
    const auto chosen =
        SelectStatusChannel(entries.data(), entries.size() * sizeof(BdChannelEntry), 4);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->channelId, 0x10010003u);  // 0x4 and 0x10000005 lack the status bit
    EXPECT_EQ(chosen->modeBits, 0x8004);
}

TEST(ChannelSelection, NoEntryWithTheStatusBitGivesNothing) {
    const std::vector<BdChannelEntry> entries = {{0x4, 0x3, 0}, {0x10000005, 0x3, 0}};
    EXPECT_FALSE(SelectStatusChannel(entries.data(), 16, 2).has_value());
    EXPECT_FALSE(SelectStatusChannel(entries.data(), 16, 0).has_value());
    EXPECT_FALSE(SelectStatusChannel(nullptr, 16, 2).has_value());
}

// Only the status bit decides, whatever other bits an entry's mode has.
TEST(ChannelSelection, AnEntryCountsWhenItsModeHasTheStatusBit) {
    struct Case {
        uint16_t mode;
        bool chosen;
    };
    const Case cases[] = {
        {0x4, true},  {0x5, true},     {0x8004, true},  {0xFFFF, true},  {0x0, false},
        {0x3, false}, {0x8000, false}, {0x8003, false}, {0xFFFB, false},
    };
    for (const Case& c : cases) {
        const BdChannelEntry entry{0x10000003, c.mode, 0};
        const auto chosen = SelectStatusChannel(&entry, sizeof(entry), 1);
        EXPECT_EQ(chosen.has_value(), c.chosen) << std::hex << c.mode;
        if (chosen) {
            EXPECT_EQ(chosen->modeBits, c.mode);
        }
    }
}

TEST(ChannelSelection, ReadsNoEntryPastTheBuffer) {
    // The library claims three entries but the buffer holds one: the third is never read.
    const std::vector<BdChannelEntry> entries = {{0x10000003, 0x0, 0}};
    EXPECT_FALSE(SelectStatusChannel(entries.data(), sizeof(BdChannelEntry) + 3, 3).has_value());
}

}  // namespace
}  // namespace zel
