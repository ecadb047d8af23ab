// The texts the ink-order program hands back to the notice: the mode, the remaining ink per
// cartridge and the colour and ink codes, two characters per ink; and the cartridge table that
// names the ink at each position. Portable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zel {

constexpr int kOrderTypeNone = 0;
constexpr int kOrderTypeMenu = 3;
constexpr int kOrderTypeAuto20 = 4;
constexpr int kOrderTypeAuto10 = 5;
constexpr int kOrderTypeAuto05 = 6;
constexpr int kOrderTypeAuto00 = 7;

constexpr int kNoticeInks = 6;

// "MENU", "AUTO20", "AUTO10", "AUTO05", "AUTO00" (case ignored) to their order type; any other
// text to kOrderTypeNone.
int OrderTypeOfMode(const std::wstring& mode);

// Remaining-ink codes, one per complete pair, at most six: "NA" 255, "RE" and "WE" 254, "CI"
// 253, else two hexadecimal digits (a first character that is not one gives 0, a second that is
// not one counts as 0).
std::vector<uint8_t> ParseRemainingInkCodes(const std::wstring& text);

// Six numbers of two decimal digits each; a pair that is missing or not two digits gives 0.
std::array<int, kNoticeInks> ParseTwoDigitCodes(const std::wstring& text);

// The colour number of a status ink code (1, 3, 4, 5, 6, 7 to 1 ... 6); 0 for any other.
int ColourNumberOfInkCode(unsigned inkCode);

struct CartridgePosition {
    unsigned inkCode;       // the code the ink at this position must have
    unsigned nameString;    // the resource string naming its cartridge
    unsigned inkInfoIndex;  // the driver's ink-information entry giving its number
};
const CartridgePosition& CartridgeAt(int position);  // 0 to 5

}  // namespace zel
