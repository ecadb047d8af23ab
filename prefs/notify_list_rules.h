// The rules of the preferences' notification list, free of Windows: which status each row
// governs, the registry value it is stored under, the item count text and the column split.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

// One built-in row: the text's string number and the status number the row governs. A string
// number of 0 ends the table, -1 is skipped.
struct NotifyItemPair {
    int stringId;
    int code;
};

// Printer errors (12), communication errors (11), ink low (9), ink absorber almost full (501).
extern const NotifyItemPair kNotifyItemTable[];

struct NotifyRowSource {
    unsigned textId = 0;
    int code = 0;
};

// The rows of a list of `count` items, in table order. Items past the table's own rows would have
// no status of their own and would all be stored under one value name, so they are left out.
std::vector<NotifyRowSource> NotifyRowSources(int count,
                                              const NotifyItemPair* table = kNotifyItemTable);

// The value name of a row: the status number as three decimal digits ("012").
std::wstring NotifyValueName(int code);

// The item count text (string 1000): a decimal number, blanks around it allowed; 0 for anything
// else or a number beyond any list.
int ParseNotifyItemCount(const std::wstring& text);

// A stored switch: only 1 is on.
inline uint32_t SwitchValue(uint32_t stored) { return stored == 1 ? 1u : 0u; }

// A stored icon design: 1, 2 and 3 are kept, everything else reads 0.
inline uint32_t IconDesignValue(uint32_t stored) {
    return stored >= 1 && stored <= 3 ? stored : 0u;
}

// The preview of the tray icon: bitmap 501 + design for designs 0 to 2 while the icon is on,
// else 500 (no icon).
unsigned PreviewBitmapId(uint32_t design, bool trayIconOn);

// The two columns' widths: column 1 needs its widest text, column 0 its widest item with the
// image. When both fit, column 0 gets its need and half the spare width and column 1 the rest;
// otherwise column 1 keeps its need and column 0 the remainder.
struct NotifyColumnWidths {
    int first = 0;
    int second = 0;
};
NotifyColumnWidths SplitNotifyColumns(int listWidth, int firstNeed, int secondNeed);

}  // namespace zel
