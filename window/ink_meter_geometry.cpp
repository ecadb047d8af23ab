/*
 * Pure arithmetic behind the ink meter: the colour table, the grey ramp, the bar layout in client
 * pixels, and the choice and placement of mark pictures. The painting code calls LayOutInkMeter
 * first and hands its result to PlaceInkMeterMark, while InkMeterMarkPicture and
 * ChooseInkMeterMarkSet pick the resource number whose bitmap gets placed. No function keeps
 * state, and out-of-range inputs are clamped or give a neutral result (black, 0 or -1) instead of
 * an error.
 */
#include "window/ink_meter_geometry.h"

#include <algorithm>

namespace zel {
namespace {

constexpr int kMarkGap = 2;            // below the bar top, or below the level line
constexpr int kMarkGapBelowText = 17;  // display type 15: below the percentage text
constexpr int kRoomForMarkAbove = 14;  // empty part the mark needs to stay in it

}  // namespace

MeterRgb InkMeterColour(int colourNumber) {
    static const MeterRgb kColours[kInkMeterLevelCount] = {
        {0, 0, 0},       {0, 255, 255},   {255, 0, 255},   {255, 255, 0},
        {128, 255, 255}, {255, 128, 255}, {128, 128, 0},   {128, 128, 128},
        {255, 0, 80},    {80, 0, 255},    {192, 192, 192}, {196, 196, 196},
    };
    // Colour numbers are 1-based, so number n reads entry n - 1; a 0, which InkColourNumber gives
    // for an unknown ink code, falls to black here.
    if (colourNumber < 1 || colourNumber > kInkMeterLevelCount) return MeterRgb{0, 0, 0};
    return kColours[colourNumber - 1];
}

bool InkMeterHatchInverts(int colourNumber) {
    return colourNumber == 1 || colourNumber == 7 || colourNumber == 8 || colourNumber == 11;
}

int InkMeterGreyLevel(int index) {
    if (index < 0) return 0;
    if (index > 63) index = 63;
    // Dividing by 64 rather than 63 keeps the ramp below 255: index 63 gives 63 * 255 / 64 = 251,
    // and index 32 gives 127.
    return index * 255 / 64;
}

int ClampInkMeterLevel(int level) { return std::clamp(level, 0, 100); }

InkMeterLayout LayOutInkMeter(int width, int height, int heightShare, bool bottomAligned,
                              int level) {
    InkMeterLayout layout;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (heightShare < 1 || heightShare > 100) heightShare = 100;
    level = ClampInkMeterLevel(level);

    // Example: width 40, height 100 gives unit = min(11, 6) = 6, frontRight = 32, top = 9,
    // fullHeight = 89 and, with share 100, barTop 9 and barBottom 98.
    layout.unit = std::min(height / 10 + 1, width / 7 + 1);
    layout.frontLeft = 5;
    // On a narrow control the front face collapses to zero width, and DrawMeter then skips the
    // whole bar.
    layout.frontRight = std::max(layout.frontLeft, width - 2 - layout.unit);
    const int top = layout.unit * 3 / 2;
    const int fullHeight = std::max(height - top - 2, 0);
    layout.barHeight = fullHeight * heightShare / 100;
    // Example: fullHeight 89 with share 50 gives barHeight 44, so a bottom-aligned bar starts at 9
    // + 89 - 44 = 54.
    layout.barTop = bottomAligned ? top + fullHeight - layout.barHeight : top;
    layout.barBottom = layout.barTop + layout.barHeight;
    // Example: level 60 on the 89-pixel bar at 9 gives 9 + 40 * 89 / 100 = 44; level 100 puts the
    // line on barTop, so no white part remains.
    layout.levelY = layout.barTop + (100 - level) * layout.barHeight / 100;
    for (int i = 0; i < kInkMeterTickCount; ++i) {
        const int percent = i * 25;
        // The 0 % tick lands on barBottom, which lies outside the bar; DrawTicks moves it up one
        // row.
        layout.tickY[i] = layout.barTop + (100 - percent) * layout.barHeight / 100;
    }
    return layout;
}

int InkMeterMarkPicture(int displayType, int errorMarkFlag, int errorMarkKind) {
    switch (displayType) {
        case kInkMeterDisplayWarning: return kInkMeterWarningMark;
        case kInkMeterDisplayEmpty: return kInkMeterErrorMark;
        case kInkMeterDisplayError:
            if (errorMarkFlag != 1 || errorMarkKind < 0) return 0;
            // Example: kind 0 gives 15000 and kind 1 gives 15001; a negative kind or a flag other
            // than 1 shows nothing.
            return kInkMeterWarningMark + errorMarkKind;
        default: return 0;
    }
}

int ChooseInkMeterMarkSet(int controlWidth, const int (&setWidths)[kInkMeterSmallerSetTries + 1]) {
    int chosen = -1;
    for (int set = 0; set <= kInkMeterSmallerSetTries; ++set) {
        if (setWidths[set] < 0) break;  // no smaller set to try
        chosen = set;
        // Example: widths {40, 30, -1, -1} give set 1 for a 35-pixel control, and also set 1 for a
        // 20-pixel one, because the loop stops at the missing set 2.
        if (setWidths[set] <= controlWidth) break;
    }
    return chosen;
}

MeterPoint PlaceInkMeterMark(const InkMeterLayout& layout, int displayType, bool bottomAligned,
                             int markWidth, int markHeight) {
    MeterPoint at;
    at.x = layout.frontRight - markWidth;
    if (bottomAligned) {
        at.y = layout.barBottom - markHeight;
        return at;
    }
    at.y = layout.barTop + (displayType == kInkMeterDisplayWarning ? kMarkGapBelowText : kMarkGap);
    if (layout.levelY - layout.barTop <= kRoomForMarkAbove) {
        const int lowest = std::max(layout.barTop, layout.barBottom - markHeight);
        // Example: barTop 9, levelY 20, mark height 16, barBottom 98: the y of 11 moves down to
        // 22, well above the lowest allowed 82.
        at.y = std::min(std::max(at.y, layout.levelY + kMarkGap), lowest);
    }
    return at;
}

}  // namespace zel
