// Numbers in texts that come from outside (registry values, resource strings). Portable.
#pragma once

#include <climits>
#include <optional>
#include <string>

namespace zel {

// The number a text holds when it is nothing but the decimal digits 0 to 9 (no sign, no blank,
// nothing after them) and lies between 1 and largest; nothing otherwise.
std::optional<int> ParsePositiveDecimal(const std::wstring& text, int largest = INT_MAX);

}  // namespace zel
