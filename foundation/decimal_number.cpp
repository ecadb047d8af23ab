/*
 * Reads a text as a positive decimal number no larger than largest, checking each character and
 * the running total as it goes.
 */
#include "foundation/decimal_number.h"

namespace zel {

std::optional<int> ParsePositiveDecimal(const std::wstring& text, int largest) {
    if (text.empty()) return std::nullopt;
    long long number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        number = number * 10 + (c - L'0');
        // The total is held in a wider type and checked after every digit, so it cannot overflow;
        // leading zeros pass, so "007" gives 7.
        if (number > largest) return std::nullopt;
    }
    if (number < 1) return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace zel
