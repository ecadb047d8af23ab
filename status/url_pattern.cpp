/*
 * Fills a pattern left to right: "%%" becomes one percent, and each "%d" or "%s" takes the next
 * argument, printed by its own type whatever the letter. All other characters, including a lone or
 * trailing "%", are copied.
 */
#include "status/url_pattern.h"

namespace zel {

std::wstring FillUrlPattern(const std::wstring& pattern,
                            const std::vector<PatternArgument>& arguments) {
    std::wstring out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        if (c != L'%' || i + 1 >= pattern.size()) {
            out.push_back(c);
            continue;
        }
        const wchar_t directive = pattern[i + 1];
        if (directive == L'%') {
            out.push_back(L'%');
            ++i;
            continue;
        }
        if (directive != L'd' && directive != L's') {
            out.push_back(c);
            continue;
        }
        ++i;
        // Past the last argument, both characters of the directive are dropped and no argument is
        // reused: "%d-%d" with one 5 gives "5-".
        if (next >= arguments.size()) continue;
        const PatternArgument& argument = arguments[next++];
        if (const int* number = std::get_if<int>(&argument)) {
            out += std::to_wstring(*number);
        } else {
            out += std::get<std::wstring>(argument);
        }
    }
    return out;
}

}  // namespace zel
