// What the ink tank view hands its ink meter controls ("KVInkMeterLIB"): one block per view,
// sent as the lParam of WM_USER with the command as the wParam. The control copies what the
// command names out of the block; the block stays the view's.
#pragma once

#include <windows.h>

#include <cstdint>

namespace zel {

// Commands (the wParam of WM_USER). The number of the last one received is the meter's display
// type.
constexpr WPARAM kMeterInitialize = 13;    // colour number, picture module, meter number, ...
constexpr WPARAM kMeterLevel = 14;         // the level of its meter number
constexpr WPARAM kMeterWarning = 15;       // level, and the mark value as the percentage text
constexpr WPARAM kMeterEmpty = 16;         // level 0
constexpr WPARAM kMeterErrorDisplay = 18;  // level, error-mark flag and kind
constexpr WPARAM kMeterBackground = 26;    // background colour from the head

constexpr int kMeterLevelSlots = 63;  // meter numbers 1-63

struct InkMeterBlock {
    int32_t head = 0;  // colour number (13), background colour (26), or the number of inks
    int32_t levels[kMeterLevelSlots] = {};  // levels[n - 1] belongs to meter number n
    HMODULE pictureModule = nullptr;        // where the meter loads its mark pictures
    int32_t meterNumber = 0;                // meter addressed by the command (1-6)
    int32_t heightShare = 100;              // percent of the meter's height the bar uses
    int32_t markValue = 0;                  // 18: error mark; 15: percentage text; 13: bottom
    int32_t markKind = -1;                  // 18: picture 15000 + kind; 13: click command ID
};

}  // namespace zel
