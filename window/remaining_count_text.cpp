/*
 * Scans the inks in order for the first level of 50 or less, then picks a string by comparing the
 * two page counts.
 */
#include "window/remaining_count_text.h"

namespace zel {

std::optional<RemainingCountText> ChooseRemainingCountText(const int* levels, size_t levelSlots,
                                                           int inkCount, int first, int second) {
    if (levels == nullptr || first == kRemainingCountAbsent || second == kRemainingCountAbsent) {
        return std::nullopt;
    }
    int ink = -1;
    for (int i = 0; i < inkCount && static_cast<size_t>(i) < levelSlots; ++i) {
        if (levels[i] < 51) {
            ink = i;
            break;
        }
    }
    if (ink < 0) return std::nullopt;
    // When the second count is below the first, its size alone picks the string. For example,
    // first 120 and second 40 give the second-few string with 40. Otherwise the first count
    // decides, and when it is 1-99 the first count itself is shown.
    if (second < first) {
        if (second <= 0) return RemainingCountText{kRemainingSecondNoneText, second, ink};
        if (second < 100) return RemainingCountText{kRemainingSecondFewText, second, ink};
        return RemainingCountText{kRemainingSecondManyText, second, ink};
    }
    if (first >= 100) return RemainingCountText{kRemainingPlentyText, second, ink};
    if (first <= 0) return RemainingCountText{kRemainingFirstNoneText, second, ink};
    return RemainingCountText{kRemainingFirstFewText, first, ink};
}

}  // namespace zel
