/*
 * Helpers that describe the tray's extension menu: the id range of its items, a SeparatorPlan
 * built from a comma list of positions, upper-casing, file name parts, and recognition of
 * ink-order and driver-update commands by case-insensitive substring matches. SeparatorPlan keeps
 * a cursor into its numbers, so SeparatorBefore has to be asked with positions in the order the
 * menu is built.
 */
#include "tray/menu_description.h"

#include <cwctype>

namespace zel {

bool IsExtensionItemId(int id) { return id >= kFirstExtensionItemId && id <= kLastExtensionItemId; }

namespace {

// Only digits with surrounding blanks are accepted; an empty entry, any other character or a value
// over 100000 rejects it.
bool ParseListNumber(const std::wstring& entry, int* number) {
    std::size_t first = entry.find_first_not_of(L" \t");
    std::size_t last = entry.find_last_not_of(L" \t");
    if (first == std::wstring::npos) return false;
    long value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (entry[i] < L'0' || entry[i] > L'9') return false;
        value = value * 10 + (entry[i] - L'0');
        if (value > 100000) return false;
    }
    *number = static_cast<int>(value);
    return true;
}

}  // namespace

SeparatorPlan::SeparatorPlan(const std::wstring& separators) {
    std::size_t start = 0;
    // The "<=" lets a trailing comma or an empty text yield a last empty entry, which is then
    // rejected: "2, x,5" keeps {2, 5}, and at most kExtensionItemCount numbers are kept.
    while (start <= separators.size() &&
           m_numbers.size() < static_cast<std::size_t>(kExtensionItemCount)) {
        std::size_t comma = separators.find(L',', start);
        if (comma == std::wstring::npos) comma = separators.size();
        int number = 0;
        if (ParseListNumber(separators.substr(start, comma - start), &number)) {
            m_numbers.push_back(number);
        }
        start = comma + 1;
    }
}

bool SeparatorPlan::SeparatorBefore(int position) {
    // The cursor advances only on a match, so a listed number that is never asked for holds back
    // every number after it.
    if (m_next >= m_numbers.size() || m_numbers[m_next] != position) return false;
    ++m_next;
    return true;
}

std::wstring UpperText(const std::wstring& text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    return upper;
}

std::wstring FileNamePart(const std::wstring& path) {
    // Only backslashes separate folders here.
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool IsInkOrderCommand(const std::wstring& commandText, const std::wstring& depExeFileName) {
    if (depExeFileName.empty()) return false;
    const std::wstring upper = UpperText(commandText);
    // The file name and "MENU" may each appear anywhere; both are required.
    return upper.find(UpperText(depExeFileName)) != std::wstring::npos &&
           upper.find(L"MENU") != std::wstring::npos;
}

DriverUpdateProgram SplitDriverUpdateName(const std::wstring& driverUpdateName) {
    DriverUpdateProgram program;
    // Either slash ends the folder: "C:\Upd\setup.exe" gives folder "C:\Upd\" and name
    // "SETUP.EXE".
    const std::size_t slash = driverUpdateName.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        // A bare "C:name" keeps its drive as the folder.
        const std::size_t colon = driverUpdateName.find(L':');
        const std::size_t nameStart = colon == std::wstring::npos ? 0 : colon + 1;
        program.folder = driverUpdateName.substr(0, nameStart);
        program.upperName = UpperText(driverUpdateName.substr(nameStart));
    } else {
        program.folder = driverUpdateName.substr(0, slash + 1);
        program.upperName = UpperText(driverUpdateName.substr(slash + 1));
    }
    return program;
}

bool IsDriverUpdateCommand(const std::wstring& commandText, const std::wstring& upperName) {
    return !upperName.empty() &&
           UpperText(commandText).find(UpperText(upperName)) != std::wstring::npos;
}

}  // namespace zel
