// The pure rules of the driver data file: which language line serves a language, and which
// lines form the notification list. Portable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zel {

// One line of the section "Language": name=primary,sub[,...], both numbers in hex.
struct LanguageLine {
    std::wstring section;
    unsigned primary = 0;
    unsigned sub = 0;
};

// Lines of a section as private-profile reads return them ("key=value" each).
std::vector<LanguageLine> ParseLanguageLines(const std::vector<std::wstring>& lines);

// The line for a language identifier: both parts equal, else the primary part, else English
// (primary 9), else the first line. Nothing for no lines.
std::optional<size_t> PickLanguageLine(const std::vector<LanguageLine>& lines, unsigned languageId);

// One value of the notification list: "ITEM" + three digits = number.
struct NotifyItem {
    std::wstring digits;  // the three digits: the name of the value it becomes
    int value = 0;
};

// The first `count` lines of the model section that are notification items, in order.
std::vector<NotifyItem> ParseNotifyItems(const std::vector<std::wstring>& lines, int count);

// Splits the double-zero-terminated text of a section read into its lines.
std::vector<std::wstring> SplitSectionText(const wchar_t* text, size_t length);

}  // namespace zel
