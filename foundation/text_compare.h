// Names (options, file names) compared without regard to case. Portable.
#pragma once

#include <string_view>

namespace zel {

bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace zel
