/*
 * Builds the text of one row of the cartridge information dialog from a printer record. It also
 * holds the icon lookup for ink codes, the decoding of hex-coded CSIC data-file entries, and a
 * small %d formatter for the date. The genuine state comes from the LOGO status bits when the
 * status had them, and from the record's logo text otherwise.
 */
#include "cartridge/ink_info_rows.h"

#include <cwchar>

#include "cartridge/logo_flags.h"

namespace zel {
namespace {

struct IconRow {
    int inkCode;
    int icon;
};
// Several ink codes share an icon; a code not listed gets 0, which means no icon.
constexpr IconRow kIcons[] = {
    {1, 779},     {11, 779}, {4353, 779},  {4416, 779}, {45313, 779}, {10, 780},
    {41280, 780}, {3, 781},  {12802, 781}, {4, 782},    {17156, 782}, {6, 783},
    {25104, 783}, {7, 784},  {29472, 784}, {5, 785},    {21512, 785}, {9, 786},
    {12, 787},    {13, 788}, {14, 789},    {15, 790},   {16, 791},
};

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Accepts one to five decimal digits up to 65535. Example: "65536" fails and "00042" gives 42.
bool ReadNumber(const std::wstring& text, uint16_t* value) {
    if (text.empty() || text.size() > 5) return false;
    unsigned number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        number = number * 10 + static_cast<unsigned>(c - L'0');
    }
    if (number > 0xFFFF) return false;
    *value = static_cast<uint16_t>(number);
    return true;
}

}  // namespace

int InkInfoIconId(int inkCode) {
    for (const IconRow& row : kIcons) {
        if (row.inkCode == inkCode) return row.icon;
    }
    return 0;
}

// Each pair of hex digits is one character, and the byte 0x40 ('@') becomes atText instead. The
// decoded text must read "ic1,ic2,name", and the name keeps any further commas. Example:
// "31322C332C41" decodes to "12,3,A", giving ic1 12, ic2 3 and name "A". *entry is written only on
// success.
bool DecodeCsicValue(const std::wstring& value, const std::wstring& atText, CsicEntry* entry) {
    if (value.empty() || value.size() % 2 != 0) return false;
    std::wstring decoded;
    for (size_t i = 0; i < value.size(); i += 2) {
        const int high = HexDigit(value[i]);
        const int low = HexDigit(value[i + 1]);
        if (high < 0 || low < 0) return false;
        const int c = high * 16 + low;
        if (c == 0x40) {
            decoded += atText;
        } else {
            decoded += static_cast<wchar_t>(c);
        }
    }
    const size_t first = decoded.find(L',');
    if (first == std::wstring::npos) return false;
    const size_t second = decoded.find(L',', first + 1);
    if (second == std::wstring::npos) return false;
    CsicEntry read;
    if (!ReadNumber(decoded.substr(0, first), &read.ic1) ||
        !ReadNumber(decoded.substr(first + 1, second - first - 1), &read.ic2)) {
        return false;
    }
    read.name = decoded.substr(second + 1);
    *entry = read;
    return true;
}

// Fills up to two %d-style fields, first then second. "%%" gives one %. A % not followed by a
// usable field, or a third %d, is copied as it stands, and the text after it follows. Example:
// "%02d/%d" with 8 and 5 gives "08/5".
std::wstring FillNumbers(const std::wstring& text, int first, int second) {
    const int numbers[] = {first, second};
    size_t used = 0;
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        // "%d", "%2d" or "%02d": the width pads with zeros when it starts with 0.
        size_t j = i + 1;
        const bool zeros = j < text.size() && text[j] == L'0';
        size_t width = 0;
        // At most two width digits are read (j < i + 3).
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9' && j < i + 3) {
            width = width * 10 + static_cast<size_t>(text[j] - L'0');
            ++j;
        }
        if (j < text.size() && text[j] == L'd' && used < 2) {
            std::wstring number = std::to_wstring(numbers[used++]);
            while (number.size() < width) number.insert(0, 1, zeros ? L'0' : L' ');
            out += number;
            i = j;
            continue;
        }
        out += L'%';
    }
    return out;
}

// The colour table is searched after the black one, so a pair found in both takes the colour name
// and type. The type string is the table's base plus the entry's index.
InkInfoRow MakeInkInfoRow(const CartridgeInfoRecord& record, int position, int64_t logoResult,
                          const std::vector<CsicEntry>& black,
                          const std::vector<CsicEntry>& colour) {
    InkInfoRow row;
    for (size_t i = 0; i < black.size(); ++i) {
        if (black[i].ic1 == record.Ic1 && black[i].ic2 == record.Ic2) {
            row.name = black[i].name;
            row.typeString = kInkInfoBlackTypeBase + static_cast<unsigned>(i);
            break;
        }
    }
    for (size_t i = 0; i < colour.size(); ++i) {
        if (colour[i].ic1 == record.Ic1 && colour[i].ic2 == record.Ic2) {
            row.name = colour[i].name;
            row.typeString = kInkInfoColourTypeBase + static_cast<unsigned>(i);
            break;
        }
    }
    // A Pdy of 255 leaves the date empty. Year and month keep two digits: 2008 and 5 give 8 and 5.
    if (record.Pdy != 255) {
        row.hasDate = true;
        row.year = record.Pdy % 100;
        row.month = record.Pdm % 100;
    }
    if (logoResult >= 0 && position >= 0 && position < kCartridgeSlots) {
        // Only the low 32 bits count, and bits 8-13 are OR-ed onto bits 0-5, so either byte can
        // mark a position. Example: a logo of 0x0400 gives flags 0x04, so position 2 shows as not
        // genuine and the others as genuine.
        const uint64_t logo = static_cast<uint64_t>(logoResult) & 0xFFFFFFFFu;
        const uint64_t flags = (logo | (logo >> 8)) & 0x3F;
        row.genuineString =
            ((flags >> position) & 1) != 0 ? kInkInfoNotGenuineString : kInkInfoGenuineString;
    } else if (IsGenuineLogoText(record)) {
        row.genuineString = kInkInfoGenuineString;
    } else {
        for (size_t i = 0; i < record.LogoTextLength; ++i) {
            row.genuineText += static_cast<wchar_t>(static_cast<unsigned char>(record.LogoText[i]));
        }
    }
    return row;
}

}  // namespace zel
