/*
 * Builds an ink order's option text, one option per line. The mode, names, model and port come
 * first as quoted values. Then come the levels in two-digit hex and the colour numbers and ink
 * codes in two-digit decimal, one pair per ink.
 */
#include "inksupply/ink_order_option_text.h"

#include <algorithm>

#include "inksupply/ink_order_codes.h"

namespace zel {
namespace {

// Values are written inside double quotes on one line, so a quote or a control character would
// break the text. Any such field makes InkOrderOptionText return nothing.
bool Quotable(const std::wstring& text) {
    return std::none_of(text.begin(), text.end(),
                        [](wchar_t c) { return c == L'"' || c < 0x20 || c == 0x7F; });
}

// Values above 99 become "00"; 7 gives "07".
std::wstring TwoDecimal(unsigned value) {
    if (value > 99) value = 0;
    return std::wstring{static_cast<wchar_t>(L'0' + value / 10),
                        static_cast<wchar_t>(L'0' + value % 10)};
}

// Upper-case hex, e.g. 171 gives "AB".
std::wstring TwoHex(uint8_t value) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    return std::wstring{kDigits[value >> 4], kDigits[value & 0xF]};
}

std::wstring Line(const wchar_t* option, const std::wstring& value) {
    return std::wstring(option) + L" \"" + value + L"\"\n";
}

}  // namespace

std::optional<std::wstring> InkOrderOptionText(const InkOrderOptionSource& source) {
    for (const std::wstring* text : {&source.mode, &source.printerName, &source.driverName,
                                     &source.modelId, &source.portName}) {
        if (!Quotable(*text)) return std::nullopt;
    }
    // Inks beyond the shorter of the two lists, or beyond kNoticeInks, are left out.
    const size_t inks = std::min<size_t>(
        {source.levels.size(), source.inkCodes.size(), static_cast<size_t>(kNoticeInks)});
    std::wstring levels;
    std::wstring colours;
    std::wstring codes;
    for (size_t i = 0; i < inks; ++i) {
        levels += TwoHex(source.levels[i]);
        colours += TwoDecimal(static_cast<unsigned>(ColourNumberOfInkCode(source.inkCodes[i])));
        codes += TwoDecimal(source.inkCodes[i]);
    }
    std::wstring text = L" /A\n";
    text += Line(L" /T", source.mode);
    text += Line(L" /P", source.printerName);
    text += Line(L" /D", source.driverName);
    text += Line(L" /M", source.modelId);
    text += Line(L" /O", source.portName);
    text += Line(L"/L", levels);
    text += Line(L"/N", colours);
    text += Line(L"/IC", codes);
    return text;
}

}  // namespace zel
