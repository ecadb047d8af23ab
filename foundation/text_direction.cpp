/*
 * Decides whether text contains a right-to-left character by asking Windows for the CT_CTYPE2 type
 * of each character; a failed query counts as none.
 */
#include "foundation/text_direction.h"

#include <windows.h>

#include <vector>

namespace zel {

bool HasRightToLeftCharacter(const std::wstring& text) {
    if (text.empty()) return false;
    std::vector<WORD> types(text.size());
    if (!GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE2, text.c_str(),
                          static_cast<int>(text.size()), types.data())) {
        return false;
    }
    for (WORD type : types) {
        if (type == C2_RIGHTTOLEFT) return true;
    }
    return false;
}

}  // namespace zel
