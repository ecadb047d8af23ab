// Whether a status calls for the ink-order notice: the lowest ink level against the order
// thresholds and the levels stored under the printer's key. Pure: the caller reads the values,
// applies the writes and starts the program. Portable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

// Percent of ink remaining at which a notice is due, highest first; the last is the "empty"
// threshold.
struct InkOrderThresholds {
    std::array<uint32_t, 4> t = {20, 10, 5, 0};
};

// The machine's "BorderLine": up to four decimal numbers separated by commas (blanks around them
// allowed), the last one given also filling the remaining thresholds. An empty text keeps the
// defaults, and so does a text that is not such a list, holds a number above 100 or does not
// fall from one threshold to the next, so that a bad value cannot raise a notice for full ink.
InkOrderThresholds ParseBorderLine(const std::wstring& text);

constexpr int kInkOrderSlots = 6;   // "InkOrderLast_1" ... "_6", "InkOrderLevel_1" ... "_6"
constexpr uint32_t kFullInk = 100;  // "InkOrderLast_" when missing

struct InkOrderInputs {
    bool takesPart = false;              // the driver names an ink-tank type
    bool keyOpen = false;                // the printer's key could be opened
    std::optional<uint32_t> userEnable;  // "IoEnablePopup"
    uint32_t machineEnable = 0;          // "EnablePopup" of the driver's ink-order key
    std::vector<uint8_t> levels;         // the status's ink levels (0-100, or 253-255)
    std::array<std::optional<uint32_t>, kInkOrderSlots> last;    // "InkOrderLast_"
    std::array<std::optional<uint32_t>, kInkOrderSlots> stored;  // "InkOrderLevel_"
    InkOrderThresholds thresholds;
    bool disabled = false;        // "InkOrderDisable" = 1
    bool noticeOnScreen = false;  // the program's notice for this printer is up
};

struct InkOrderWrite {
    std::wstring name;
    uint32_t value = 0;
    bool operator==(const InkOrderWrite& other) const {
        return name == other.name && value == other.value;
    }
};

struct InkOrderDecision {
    bool start = false;       // start the ink-order program
    int thresholdIndex = -1;  // 0 to 3: which threshold the notice is for
    uint32_t threshold = 0;
    std::vector<InkOrderWrite> writes;  // in this order, under the printer's key
};

InkOrderDecision DecideInkOrder(const InkOrderInputs& in);

// The mode text of a threshold index: "AUTO20", "AUTO10", "AUTO05", "AUTO00"; empty otherwise.
const wchar_t* InkOrderModeText(int thresholdIndex);

}  // namespace zel
