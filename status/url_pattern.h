// Filling an address pattern taken from a resource library. Only "%d" (a number), "%s" (a
// text) and "%%" are understood, taken in order; anything else stays as it is, and a directive
// without an argument left is dropped. The pattern never decides what is read. Portable.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace zel {

using PatternArgument = std::variant<int, std::wstring>;

std::wstring FillUrlPattern(const std::wstring& pattern,
                            const std::vector<PatternArgument>& arguments);

}  // namespace zel
