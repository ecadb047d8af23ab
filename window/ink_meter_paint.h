// Drawing of the ink meter control: the bar as a box seen slightly from above and the right, the
// ink below the level line, tick lines, the warning and error marks and the percentage text.
// Everything is drawn off screen and then copied into the target, opaquely when the meter paints
// its background, otherwise with the background colour as the transparent key so that the
// parent shows through.
#pragma once

#include <windows.h>

#include "window/ink_meter_control.h"

namespace zel {

// Marks are drawn in two steps: the mask (black where the mark shows, white elsewhere) merged
// with its inverse (MERGEPAINT: the mark's area turns white, the rest is kept), then the picture,
// whose background is white, AND-ed in (SRCAND). Pictures for these meters must be drawn that way.
constexpr DWORD kInkMeterMaskRop = MERGEPAINT;
constexpr DWORD kInkMeterPictureRop = SRCAND;

// Draws the meter's client area into dc at (0, 0).
void PaintInkMeter(HWND window, HDC dc, const InkMeterState& state);

}  // namespace zel
