// Texts from the registry or a resource library that carry "%s" places for values. They are
// never handed to a printf function: each "%s" takes the next value (an empty text when the
// values run out), "%%" gives one "%", and every other character, "%" included, stays as it is.
// Portable.
#pragma once

#include <string>
#include <vector>

namespace zel {

std::wstring FillTextPlaces(const std::wstring& pattern, const std::vector<std::wstring>& values);

}  // namespace zel
