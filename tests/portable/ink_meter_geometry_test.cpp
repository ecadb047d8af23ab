/*
 * Checks the pure arithmetic behind drawing an ink meter: colour numbers to RGB and hatch
 * inversion, the grey palette, level clamping, the box and bar layout with its level line and
 * ticks, and the choice, sizing and placement of a status mark. LayOutInkMeter's result feeds both
 * the tick checks and PlaceInkMeterMark, so a change to the layout moves the marks too.
 */
#include "window/ink_meter_geometry.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// Numbers outside 1 to 12 give black with no hatch inversion, the same colour as ink 1 but not its
// inversion.
TEST(InkMeterGeometry, ColourNumbersMapToTheirInksAndEverythingElseToBlack) {
    const struct {
        int number;
        MeterRgb colour;
        bool hatchInverts;
    } cases[] = {
        {1, {0, 0, 0}, true},      {2, {0, 255, 255}, false},   {3, {255, 0, 255}, false},
        {4, {255, 255, 0}, false}, {5, {128, 255, 255}, false}, {6, {255, 128, 255}, false},
        {7, {128, 128, 0}, true},  {8, {128, 128, 128}, true},  {9, {255, 0, 80}, false},
        {10, {80, 0, 255}, false}, {11, {192, 192, 192}, true}, {12, {196, 196, 196}, false},
        {0, {0, 0, 0}, false},     {13, {0, 0, 0}, false},      {-1, {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        const MeterRgb colour = InkMeterColour(c.number);
        EXPECT_EQ(colour.red, c.colour.red) << c.number;
        EXPECT_EQ(colour.green, c.colour.green) << c.number;
        EXPECT_EQ(colour.blue, c.colour.blue) << c.number;
        EXPECT_EQ(InkMeterHatchInverts(c.number), c.hatchInverts) << c.number;
    }
}

// Each level is index x 255 / 64, truncated: 1 gives 3 (3.98), 32 gives 127 (127.5) and 63 gives
// 251.
TEST(InkMeterGeometry, GreyPaletteRunsFromBlackInStepsOf255Over64) {
    EXPECT_EQ(InkMeterGreyLevel(0), 0);
    EXPECT_EQ(InkMeterGreyLevel(1), 3);
    EXPECT_EQ(InkMeterGreyLevel(32), 127);
    EXPECT_EQ(InkMeterGreyLevel(63), 251);
}

TEST(InkMeterGeometry, LevelsAreClampedToPercent) {
    EXPECT_EQ(ClampInkMeterLevel(-5), 0);
    EXPECT_EQ(ClampInkMeterLevel(0), 0);
    EXPECT_EQ(ClampInkMeterLevel(57), 57);
    EXPECT_EQ(ClampInkMeterLevel(120), 100);
    EXPECT_EQ(ClampInkMeterLevel(255), 100);
}

// Unit u = min(h / 10 + 1, w / 7 + 1); front face from 5 to w - 2 - u; bar from 3u/2 with
// height (h - 3u/2 - 2) x share / 100; level line at barTop + (100 - level) x H / 100.
TEST(InkMeterGeometry, LaysOutTheBoxAndTheLevelLine) {
    // For 27 x 58, u = min(58/10+1, 27/7+1) = min(6, 4) = 4, front right = 27-2-4 = 21, bar top =
    // 6, height = 58-6-2 = 50, and level 50 puts the line at 6 + 50 x 50/100 = 31.
    const struct {
        const char* name;
        int width, height, share;
        bool bottom;
        int level;
        int unit, frontRight, barTop, barHeight, levelY;
    } cases[] = {
        // The status window's meters: 27 x 58 pixels.
        {"full", 27, 58, 100, false, 100, 4, 21, 6, 50, 6},
        {"half", 27, 58, 100, false, 50, 4, 21, 6, 50, 31},
        {"empty", 27, 58, 100, false, 0, 4, 21, 6, 50, 56},
        {"over 100 is full", 27, 58, 100, false, 130, 4, 21, 6, 50, 6},
        {"below 0 is empty", 27, 58, 100, false, -3, 4, 21, 6, 50, 56},
        // A tall meter: the width limits the unit.
        {"tall", 30, 200, 100, false, 25, 5, 23, 7, 191, 150},
        // A wide meter: the height limits the unit.
        {"wide", 200, 40, 100, false, 40, 5, 193, 7, 31, 25},
        // Half the height, at the top or at the bottom.
        {"share at top", 27, 58, 50, false, 100, 4, 21, 6, 25, 6},
        {"share at bottom", 27, 58, 50, true, 100, 4, 21, 31, 25, 31},
        {"share out of range is whole", 27, 58, 0, false, 0, 4, 21, 6, 50, 56},
        {"too small for a bar", 3, 3, 100, false, 50, 1, 5, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const InkMeterLayout layout = LayOutInkMeter(c.width, c.height, c.share, c.bottom, c.level);
        EXPECT_EQ(layout.unit, c.unit) << c.name;
        EXPECT_EQ(layout.frontLeft, 5) << c.name;
        EXPECT_EQ(layout.frontRight, c.frontRight) << c.name;
        EXPECT_EQ(layout.barTop, c.barTop) << c.name;
        EXPECT_EQ(layout.barHeight, c.barHeight) << c.name;
        EXPECT_EQ(layout.barBottom, c.barTop + c.barHeight) << c.name;
        EXPECT_EQ(layout.levelY, c.levelY) << c.name;
    }
}

// Ticks come out as barTop + (4 - i) x height / 4, truncated: 6 + 37.5 gives 43 and 6 + 12.5 gives
// 18, matching the level line at 0, 25, 50, 75 and 100.
TEST(InkMeterGeometry, TicksMarkQuartersOfTheBarFromTheBottom) {
    const InkMeterLayout layout = LayOutInkMeter(27, 58, 100, false, 0);  // bar 6..56
    const int expected[kInkMeterTickCount] = {56, 43, 31, 18, 6};
    for (int i = 0; i < kInkMeterTickCount; ++i) EXPECT_EQ(layout.tickY[i], expected[i]) << i;
}

// Type 15 always gives picture 15000. For type 18, flag 0 gives nothing, flag 1 with kind 1 gives
// 15001, with kind 0 gives 15000, and kind -1 gives nothing. Types 13, 14 and 26 get no picture
// even with flag and kind set.
TEST(InkMeterGeometry, DisplayTypesChooseTheirMarks) {
    const struct {
        int displayType, flag, kind, picture;
    } cases[] = {
        {15, 0, 0, 15000},                      // warning, whatever the error mark says
        {16, 0, -1, 15001}, {18, 1, 1, 15001},  // the view's error rows
        {18, 1, 0, 15000},  {18, 0, 1, 0},      // hatched without a mark
        {18, 1, -1, 0},                         // no such picture
        {13, 1, 1, 0},      {14, 1, 1, 0},     {26, 1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InkMeterMarkPicture(c.displayType, c.flag, c.kind), c.picture)
            << c.displayType << "/" << c.flag << "/" << c.kind;
}

// Entry 0 is the picture's width and the later ones the smaller sets'; -1 marks one missing. The
// first entry no wider than the control wins. Otherwise the last entry tried before a -1 or the
// end wins, and a missing picture gives -1.
TEST(InkMeterGeometry, TakesTheFirstMarkSetNoWiderThanTheControl) {
    const struct {
        const char* name;
        int controlWidth;
        int widths[kInkMeterSmallerSetTries + 1];
        int set;
    } cases[] = {
        {"fits", 27, {16, 12, 10, 8}, 0},
        {"first smaller set", 14, {16, 12, 10, 8}, 1},
        {"second smaller set", 11, {16, 12, 10, 8}, 2},
        {"last smaller set", 9, {16, 12, 10, 8}, 3},
        {"nothing fits: the last tried", 5, {16, 12, 10, 8}, 3},
        {"no smaller set: the picture", 5, {16, -1, -1, -1}, 0},
        {"sets end early", 9, {16, 12, -1, 8}, 1},
        {"picture missing", 27, {-1, 12, 10, 8}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseInkMeterMarkSet(c.controlWidth, c.widths), c.set) << c.name;
}

// Each mark is 16 x 16 and always sits at x = 5, the front face's left edge. A warning sits at 23
// whatever the line. Otherwise a line more than 14 pixels below the bar top (46 here) puts the
// mark at 8, and a closer line puts it 2 below the line: 6 gives 8 and 16 gives 18.
TEST(InkMeterGeometry, PlacesMarksAtTheFrontFacesRightEdge) {
    const InkMeterLayout low = LayOutInkMeter(27, 58, 100, false, 20);    // line at 46
    const InkMeterLayout full = LayOutInkMeter(27, 58, 100, false, 100);  // line at 6
    const InkMeterLayout high = LayOutInkMeter(27, 58, 100, false, 80);   // line at 16
    const InkMeterLayout bottom = LayOutInkMeter(27, 58, 50, true, 20);   // bar 31..56
    const struct {
        const char* name;
        const InkMeterLayout* layout;
        int displayType;
        bool bottomAligned;
        int x, y;
    } cases[] = {
        {"room above the line", &low, 18, false, 5, 8},
        {"warning below the text strip", &low, 15, false, 5, 23},
        {"full: moved below the line", &full, 18, false, 5, 8},
        {"14 pixels or less above: below the line", &high, 18, false, 5, 18},
        {"warning with little room", &high, 15, false, 5, 23},
        {"bottom aligned", &bottom, 18, true, 5, 40},
    };
    for (const auto& c : cases) {
        const MeterPoint at = PlaceInkMeterMark(*c.layout, c.displayType, c.bottomAligned, 16, 16);
        EXPECT_EQ(at.x, c.x) << c.name;
        EXPECT_EQ(at.y, c.y) << c.name;
    }
    // Never past the bar's bottom.
    const InkMeterLayout shortBar = LayOutInkMeter(27, 30, 100, false, 50);  // bar 6..28, line 17
    const MeterPoint at = PlaceInkMeterMark(shortBar, 18, false, 16, 16);
    EXPECT_EQ(at.y, 12);
}

}  // namespace
}  // namespace zel
