/*
 * Compares two wide strings for equality regardless of case, one character at a time through
 * towupper.
 */
#include "foundation/text_compare.h"

#include <cwctype>

namespace zel {

bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    }
    return true;
}

}  // namespace zel
