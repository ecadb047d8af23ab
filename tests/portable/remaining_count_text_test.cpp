#include "window/remaining_count_text.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(RemainingCountText, TheCountsChooseTheStringAndTheNumber) {
    const int levels[6] = {80, 70, 40, 30, 90, 100};
    const struct {
        int first, second;
        int stringId, number;
    } cases[] = {
        // The second count below the first: the second one is told.
        {50, -5, 30655, -5},
        {50, 0, 30655, 0},
        {500, 1, 30654, 1},
        {500, 99, 30654, 99},
        {500, 100, 30653, 100},
        {900, 250, 30653, 250},
        // The second count at or above the first.
        {100, 100, 30650, 100},
        {150, 400, 30650, 400},
        {0, 20, 30652, 20},
        {-3, 7, 30652, 7},
        {1, 1, 30651, 1},
        {99, 300, 30651, 99},
    };
    for (const auto& c : cases) {
        const auto text = ChooseRemainingCountText(levels, 6, 6, c.first, c.second);
        ASSERT_TRUE(text.has_value()) << c.first << "/" << c.second;
        EXPECT_EQ(text->stringId, c.stringId) << c.first << "/" << c.second;
        EXPECT_EQ(text->number, c.number) << c.first << "/" << c.second;
        EXPECT_EQ(text->inkIndex, 2) << "the first ink below 51 %";
    }
}

TEST(RemainingCountText, NothingWithoutALowInkOrWithoutBothCounts) {
    const int full[6] = {51, 100, 60, 70, 80, 90};
    EXPECT_FALSE(ChooseRemainingCountText(full, 6, 6, 100, 50).has_value());
    const int low[6] = {51, 50, 0, 0, 0, 0};
    EXPECT_EQ(ChooseRemainingCountText(low, 6, 6, 100, 50)->inkIndex, 1);
    EXPECT_FALSE(ChooseRemainingCountText(low, 6, 6, -1, 50).has_value());
    EXPECT_FALSE(ChooseRemainingCountText(low, 6, 6, 100, -1).has_value());
    // Only the model's inks count: a low ink past them is not looked at.
    EXPECT_FALSE(ChooseRemainingCountText(low, 6, 1, 100, 50).has_value());
    EXPECT_FALSE(ChooseRemainingCountText(low, 6, 0, 100, 50).has_value());
    // A count larger than the levels stored reads no further than them.
    const int two[2] = {90, 90};
    EXPECT_FALSE(ChooseRemainingCountText(two, 2, 6, 100, 50).has_value());
    EXPECT_FALSE(ChooseRemainingCountText(nullptr, 0, 6, 100, 50).has_value());
}

}  // namespace
}  // namespace zel
