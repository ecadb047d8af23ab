// The ink meter control ("KVInkMeterLIB"): a bar that shows one cartridge's ink level, driven by
// WM_USER commands (the wParam) that copy what they need out of an InkMeterBlock (the lParam).
// The class is registered by meter_window_classes, whose window procedure counts the windows and
// hands every message on to InkMeterWindowProc.
#pragma once

#include <windows.h>

#include "window/ink_meter_geometry.h"

namespace zel {

// What one meter keeps, from WM_CREATE to WM_DESTROY.
struct InkMeterState {
    int colourNumber = 0;
    int levels[kInkMeterLevelCount] = {};  // levels[n - 1] belongs to meter number n
    int displayType = 0;                   // the number of the last command received
    bool enabled = true;                   // WM_ENABLE; disabling clears the levels
    HMODULE pictureModule = nullptr;       // where the mark pictures come from
    int meterNumber = 0;
    int heightShare = 100;
    int bottomAligned = 0;
    int percentageText = 1;
    int errorMark = 0;
    int errorMarkKind = 0;
    int clickCommandId = -1;  // -1: a click sends nothing
    COLORREF background = RGB(0, 128, 128);
    int backgroundFlag = 0;      // 1: paint the background; 0: it is the transparent key
    HPALETTE palette = nullptr;  // 64 greys, selected on palette displays
};

// The level the meter shows: that of its own meter number (0 when the number is out of 1-12).
int InkMeterOwnLevel(const InkMeterState& state);

// The window procedure of "KVInkMeterLIB" (apart from the window counting).
LRESULT InkMeterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// For tests: a copy of the meter's stored state. False when the window is no ink meter (or has
// no state yet). Works from any thread.
bool InkMeterStateOf(HWND window, InkMeterState* state);

}  // namespace zel
