// What the cartridge information dialog shows in one row: the icon of an ink code, the
// cartridge table of the driver data file ("CSIC": "BLACK%02d" and "COLOR%02d" entries), and the
// row's texts from a cartridge's information reply. Portable: no Windows headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cartridge/cartridge_info_reply.h"

namespace zel {

// String numbers of the dialog's texts.
constexpr unsigned kInkInfoNothingString = 30690;
constexpr unsigned kInkInfoDateString = 30691;
constexpr unsigned kInkInfoGenuineString = 30692;
constexpr unsigned kInkInfoFailedString = 30693;
constexpr unsigned kInkInfoNotGenuineString = 30694;
constexpr unsigned kInkInfoAtString = 30696;
constexpr unsigned kInkInfoBlackTypeBase = 30780;
constexpr unsigned kInkInfoColourTypeBase = 30800;

// The icon number of an ink code; 0 for none.
int InkInfoIconId(int inkCode);

struct CsicEntry {
    uint16_t ic1 = 0;
    uint16_t ic2 = 0;
    std::wstring name;
};

// A table value: pairs of hexadecimal digits, each one character, 0x40 standing for atText;
// decoded, "IC1,IC2,name". False when the value does not read so.
bool DecodeCsicValue(const std::wstring& value, const std::wstring& atText, CsicEntry* entry);

// The numbers put into a date text: each "%d" (also "%02d" and the like) takes the next number,
// "%%" is one "%", anything else stays as written. The text is never handed to printf.
std::wstring FillNumbers(const std::wstring& text, int first, int second);

// One row: a string number or a text per cell; a string number of 0 means the text stands.
struct InkInfoRow {
    std::wstring name;
    unsigned typeString = 0;
    bool hasDate = false;
    int year = 0;
    int month = 0;
    unsigned genuineString = 0;
    std::wstring genuineText;
};

// logoResult: the status's LOGO result, or -1 when not known.
InkInfoRow MakeInkInfoRow(const CartridgeInfoRecord& record, int position, int64_t logoResult,
                          const std::vector<CsicEntry>& black,
                          const std::vector<CsicEntry>& colour);

}  // namespace zel
