// Where an ink meter control draws its parts, which colour each colour number stands for, and
// which mark picture a display shows. Portable (no Windows headers), so the arithmetic and the
// tables are tested natively; the control's painting only turns these numbers into GDI calls.
#pragma once

#include <cstdint>

namespace zel {

constexpr int kInkMeterLevelCount = 12;  // levels 1-12 that a meter keeps
constexpr int kInkMeterTickCount = 5;    // 0, 25, 50, 75 and 100 % of the bar

// Display types (the number of the last command) that draw marks.
constexpr int kInkMeterDisplayWarning = 15;
constexpr int kInkMeterDisplayEmpty = 16;
constexpr int kInkMeterDisplayError = 18;

// Mark pictures in the picture module; each mask is 2 higher, each smaller set 4 higher.
constexpr int kInkMeterWarningMark = 15000;
constexpr int kInkMeterErrorMark = 15001;
constexpr int kInkMeterMaskOffset = 2;
constexpr int kInkMeterSmallerSetOffset = 4;
constexpr int kInkMeterSmallerSetTries = 3;

// Height of the strip at the top that holds the percentage text.
constexpr int kInkMeterTextStrip = 15;

struct MeterRgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

inline bool operator==(const MeterRgb& a, const MeterRgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The ink colour of a colour number (1-12); any other number is black.
MeterRgb InkMeterColour(int colourNumber);

// Whether the hatching of display type 18 inverts the colour (dark and grey inks, on which a
// white checkerboard would hardly show) instead of masking every other pixel white.
bool InkMeterHatchInverts(int colourNumber);

// Entry i (0-63) of the grey palette selected on palette displays.
int InkMeterGreyLevel(int index);

// A level as the meter stores it: 0-100.
int ClampInkMeterLevel(int level);

// The bar seen slightly from above and the right, in client coordinates of a client rectangle
// of the given size (top left at 0, 0).
struct InkMeterLayout {
    int unit = 0;                        // depth of the top face and width of the side face
    int frontLeft = 0;                   // front face, left edge included
    int frontRight = 0;                  // front face, right edge excluded; the side face follows
    int barTop = 0;                      // top of the front face
    int barHeight = 0;                   // H
    int barBottom = 0;                   // barTop + H, excluded
    int levelY = 0;                      // the level line: white above, ink below
    int tickY[kInkMeterTickCount] = {};  // 0, 25, 50, 75, 100 % of H (0 % at the bottom)
};

// A height share outside 1-100 counts as 100; the level is clamped to 0-100. With a share below
// 100 the bar sits at the top, or at the bottom when bottomAligned.
InkMeterLayout LayOutInkMeter(int width, int height, int heightShare, bool bottomAligned,
                              int level);

// The mark picture a display shows (0 for none): the warning mark in display type 15, the error
// mark in 16, and in 18 picture 15000 + kind when the error-mark flag is 1.
int InkMeterMarkPicture(int displayType, int errorMarkFlag, int errorMarkKind);

// Which set of a mark to draw: 0 for the picture itself, 1-3 for the smaller sets (number +
// 4 x set), given each set's width (negative when that set is missing). The first set no wider
// than the control wins; when none fits, the last one tried that exists. -1 when the picture
// itself is missing or no set can be drawn.
int ChooseInkMeterMarkSet(int controlWidth, const int (&setWidths)[kInkMeterSmallerSetTries + 1]);

// Top left corner of a mark of the given size: against the right edge of the front face, 2
// pixels below the bar top (17 in display type 15, below the percentage text), or at the bottom
// of the bar when bottomAligned. When the empty part above the level line is 14 pixels or less,
// the mark is moved lower, to 2 pixels below the level line, but never past the bar's bottom.
struct MeterPoint {
    int x = 0;
    int y = 0;
};
MeterPoint PlaceInkMeterMark(const InkMeterLayout& layout, int displayType, bool bottomAligned,
                             int markWidth, int markHeight);

}  // namespace zel
