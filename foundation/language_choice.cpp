/*
 * Reads the lines of a driver data file's sections. It splits the text of a section read into
 * lines, turns "name=primary,sub" lines into language lines and picks the one for a language id.
 * It also gathers the "ITEMnnn=number" lines of a model section. Each function works only on its
 * arguments, in line order.
 */
#include "foundation/language_choice.h"

#include <cwctype>

namespace zel {
namespace {

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Hex digits of a field; other characters are skipped.
unsigned HexField(const std::wstring& field) {
    unsigned value = 0;
    for (wchar_t c : field) {
        const int digit = HexValue(c);
        if (digit >= 0) value = (value << 4) | static_cast<unsigned>(digit);
    }
    return value;
}

std::wstring Trim(const std::wstring& text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && (text[start] == L' ' || text[start] == L'\t')) ++start;
    while (end > start && (text[end - 1] == L' ' || text[end - 1] == L'\t')) --end;
    return text.substr(start, end - start);
}

}  // namespace

std::vector<LanguageLine> ParseLanguageLines(const std::vector<std::wstring>& lines) {
    std::vector<LanguageLine> parsed;
    for (const std::wstring& line : lines) {
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) continue;
        LanguageLine language;
        language.section = Trim(line.substr(0, equals));
        const std::wstring value = line.substr(equals + 1);
        const size_t comma = value.find(L',');
        // A line without a section name or without a comma is skipped; a third field and any after
        // it are ignored.
        if (language.section.empty() || comma == std::wstring::npos) continue;
        const size_t next = value.find(L',', comma + 1);
        language.primary = HexField(value.substr(0, comma));
        // The sub part ends at the second comma or at the end of the line.
        language.sub = HexField(value.substr(
            comma + 1, next == std::wstring::npos ? std::wstring::npos : next - comma - 1));
        parsed.push_back(language);
    }
    return parsed;
}

std::optional<size_t> PickLanguageLine(const std::vector<LanguageLine>& lines,
                                       unsigned languageId) {
    if (lines.empty()) return std::nullopt;
    // The low 10 bits are the primary part and the rest the sub part. Example: 0x0409 gives
    // primary 9, sub 1; 0x0809 gives primary 9, sub 2, which falls back to a primary-only match
    // when no line has sub 2.
    const unsigned primary = languageId & 0x3FF;
    const unsigned sub = languageId >> 10;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].primary == primary && lines[i].sub == sub) return i;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].primary == primary) return i;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].primary == 9) return i;
    }
    // With no match and no English line, the first line serves.
    return 0;
}

std::vector<NotifyItem> ParseNotifyItems(const std::vector<std::wstring>& lines, int count) {
    std::vector<NotifyItem> items;
    for (const std::wstring& line : lines) {
        // Stops once count items are kept; a count of zero or less gives none.
        if (static_cast<int>(items.size()) >= count) break;
        // "ITEM", exactly three digits, "=", a decimal number.
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) continue;
        const std::wstring key = Trim(line.substr(0, equals));
        // Example: "item012 = 34" matches, "ITEM12=3" is too short and "ITEMABC=1" fails the digit
        // check.
        if (key.size() != 7 || std::towupper(key[0]) != L'I' || std::towupper(key[1]) != L'T' ||
            std::towupper(key[2]) != L'E' || std::towupper(key[3]) != L'M') {
            continue;
        }
        const std::wstring digits = key.substr(4, 3);
        bool threeDigits = true;
        for (wchar_t c : digits) threeDigits = threeDigits && c >= L'0' && c <= L'9';
        if (!threeDigits) continue;
        const std::wstring number = Trim(line.substr(equals + 1));
        size_t at = 0;
        bool negative = false;
        if (at < number.size() && (number[at] == L'-' || number[at] == L'+')) {
            negative = number[at] == L'-';
            ++at;
        }
        if (at >= number.size() || number[at] < L'0' || number[at] > L'9') continue;
        long long value = 0;
        // Digits end at the first non-digit, so "12abc" gives 12; accumulation stops once the
        // value reaches 2^32, before the int cast.
        while (at < number.size() && number[at] >= L'0' && number[at] <= L'9' &&
               value < 1LL << 32) {
            value = value * 10 + (number[at++] - L'0');
        }
        items.push_back({digits, static_cast<int>(negative ? -value : value)});
    }
    return items;
}

std::vector<std::wstring> SplitSectionText(const wchar_t* text, size_t length) {
    std::vector<std::wstring> lines;
    size_t at = 0;
    // Stops at an empty line, which is the second zero of the double terminator, or at length,
    // whichever comes first; length counts characters.
    while (at < length && text[at] != L'\0') {
        size_t end = at;
        while (end < length && text[end] != L'\0') ++end;
        lines.emplace_back(text + at, end - at);
        at = end + 1;
    }
    return lines;
}

}  // namespace zel
