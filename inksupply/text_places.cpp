/*
 * Fills the "%s" places in one left-to-right pass and copies every other character one by one.
 */
#include "inksupply/text_places.h"

namespace zel {

std::wstring FillTextPlaces(const std::wstring& pattern, const std::vector<std::wstring>& values) {
    std::wstring out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A "%" in the last place has no follower to look at, so it is copied as it is; "50%%"
        // with no values gives "50%".
        if (pattern[i] == L'%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == L's') {
                if (next < values.size()) out += values[next];
                // next advances even past the end of values, so "%s-%s" with the single value "a"
                // gives "a-".
                ++next;
                ++i;
                continue;
            }
            if (pattern[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace zel
