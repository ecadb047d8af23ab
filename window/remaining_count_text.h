// Which text the ink band's remaining-count line shows when the printer tells how many pages its
// cartridges still print: the first ink at or below half full picks the line, and the two page
// counts of the printer's answer choose the string and the number it shows. Portable.
#pragma once

#include <cstddef>
#include <optional>

namespace zel {

// Strings of the resource library, one number each.
constexpr int kRemainingPlentyText = 30650;      // the second count, while the first is 100+
constexpr int kRemainingFirstFewText = 30651;    // the first count, 1-99
constexpr int kRemainingFirstNoneText = 30652;   // the second count, the first is 0 or less
constexpr int kRemainingSecondManyText = 30653;  // the second count, 100+, below the first
constexpr int kRemainingSecondFewText = 30654;   // the second count, 1-99, below the first
constexpr int kRemainingSecondNoneText = 30655;  // the second count, 0 or less, below the first

// A count of -1 means the printer did not say.
constexpr int kRemainingCountAbsent = -1;

struct RemainingCountText {
    int stringId;
    int number;
    int inkIndex;  // the first ink below 51 %
};

// levels: the stored level (percent) of each ink, inkCount of them (at most levelSlots read).
// Nothing when no ink is below 51 % or either count is absent.
std::optional<RemainingCountText> ChooseRemainingCountText(const int* levels, size_t levelSlots,
                                                           int inkCount, int first, int second);

}  // namespace zel
