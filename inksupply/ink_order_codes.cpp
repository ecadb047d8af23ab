/*
 * Decodes the fixed-width texts the ink-order program returns, and maps ink codes to colour
 * numbers and cartridge positions. Each parser walks its text two characters at a time and stops
 * after six inks. A longer text is therefore cut, and a shorter one gives fewer codes or zeros.
 */
#include "inksupply/ink_order_codes.h"

namespace zel {
namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Upper-casing covers a to z only; every other character is compared unchanged.
wchar_t Upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

// Both strings must end together: "auto20" matches "AUTO20", but "AUTO200" and "AUTO2" do not.
bool SameIgnoringCase(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return i == a.size() && b[i] == 0;
}

const CartridgePosition kCartridges[kNoticeInks] = {
    {1, 31400, 0}, {3, 31401, 2}, {6, 31402, 5}, {4, 31403, 3}, {7, 31404, 6}, {5, 31405, 4},
};

}  // namespace

int OrderTypeOfMode(const std::wstring& mode) {
    static const struct {
        const wchar_t* text;
        int type;
    } kModes[] = {{L"MENU", kOrderTypeMenu},
                  {L"AUTO20", kOrderTypeAuto20},
                  {L"AUTO10", kOrderTypeAuto10},
                  {L"AUTO05", kOrderTypeAuto05},
                  {L"AUTO00", kOrderTypeAuto00}};
    for (const auto& m : kModes) {
        if (SameIgnoringCase(mode, m.text)) return m.type;
    }
    return kOrderTypeNone;
}

std::vector<uint8_t> ParseRemainingInkCodes(const std::wstring& text) {
    std::vector<uint8_t> codes;
    // A trailing odd character is ignored, so "NA0" gives one code.
    for (size_t i = 0; i + 1 < text.size() && codes.size() < kNoticeInks; i += 2) {
        const std::wstring pair = text.substr(i, 2);
        if (pair == L"NA") {
            codes.push_back(255);
        } else if (pair == L"RE" || pair == L"WE") {
            codes.push_back(254);
        } else if (pair == L"CI") {
            codes.push_back(253);
        } else {
            const int high = HexDigit(pair[0]);
            const int low = HexDigit(pair[1]);
            // For example, "1F" gives 31, "G5" gives 0 and "3Z" gives 48.
            codes.push_back(high < 0 ? 0 : static_cast<uint8_t>(high * 16 + (low < 0 ? 0 : low)));
        }
    }
    return codes;
}

std::array<int, kNoticeInks> ParseTwoDigitCodes(const std::wstring& text) {
    std::array<int, kNoticeInks> codes{};
    for (size_t p = 0; p < kNoticeInks && 2 * p + 1 < text.size(); ++p) {
        const wchar_t a = text[2 * p];
        const wchar_t b = text[2 * p + 1];
        // Pairs keep their positions: "07xx12" gives 7, 0 and 12, then zeros.
        if (a >= L'0' && a <= L'9' && b >= L'0' && b <= L'9')
            codes[p] = (a - L'0') * 10 + (b - L'0');
    }
    return codes;
}

int ColourNumberOfInkCode(unsigned inkCode) {
    switch (inkCode) {
        case 1: return 1;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        case 7: return 6;
        default: return 0;
    }
}

const CartridgePosition& CartridgeAt(int position) {
    // An out-of-range position falls back to position 0, so the table is never read past its end.
    if (position < 0 || position >= kNoticeInks) position = 0;
    return kCartridges[position];
}

}  // namespace zel
