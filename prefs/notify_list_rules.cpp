/*
 * Turns the built-in row table, the item count text and the list width into plain values that the
 * notification list applies: which rows appear, the registry value names they use and the two
 * column widths.
 */
#include "prefs/notify_list_rules.h"

#include <cwchar>

namespace zel {

const NotifyItemPair kNotifyItemTable[] = {{1001, 12}, {1002, 11}, {1003, 9}, {1004, 501}, {0, 0}};

std::vector<NotifyRowSource> NotifyRowSources(int count, const NotifyItemPair* table) {
    std::vector<NotifyRowSource> rows;
    for (const NotifyItemPair* pair = table;
         pair != nullptr && pair->stringId != 0 && static_cast<int>(rows.size()) < count; ++pair) {
        if (pair->stringId == -1) continue;
        rows.push_back({static_cast<unsigned>(pair->stringId), pair->code});
    }
    return rows;
}

std::wstring NotifyValueName(int code) {
    wchar_t name[16] = {};
    // Codes below 100 are padded with zeros, so 9 gives "009" and 501 gives "501".
    std::swprintf(name, 16, L"%03d", code);
    return name;
}

int ParseNotifyItemCount(const std::wstring& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    const size_t first = at;
    int value = 0;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') {
        value = value * 10 + (text[at] - L'0');
        // The cap is checked after every digit, so a long run of digits stops before the int can
        // overflow.
        if (value > 999) return 0;  // no list has a thousand rows
        ++at;
    }
    // A text with no digits, such as an empty or blank one, reads as 0.
    if (at == first) return 0;
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    return at == text.size() ? value : 0;
}

unsigned PreviewBitmapId(uint32_t design, bool trayIconOn) {
    return trayIconOn && design <= 2 ? 501u + design : 500u;
}

NotifyColumnWidths SplitNotifyColumns(int listWidth, int firstNeed, int secondNeed) {
    NotifyColumnWidths widths;
    if (listWidth < 0) listWidth = 0;
    const int spare = listWidth - firstNeed - secondNeed;
    if (spare >= 0) {
        // Example: width 300 with needs 120 and 80 leaves 100 spare, so column 0 gets 170 and
        // column 1 gets 130. With width 150, column 1 keeps 80 and column 0 gets 70.
        widths.first = firstNeed + spare / 2;
        widths.second = listWidth - widths.first;
    } else {
        widths.second = secondNeed < listWidth ? secondNeed : listWidth;
        widths.first = listWidth - widths.second;
    }
    return widths;
}

}  // namespace zel
