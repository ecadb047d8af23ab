/*
 * Checks where a popup window goes in a 1000 x 800 area: a remembered position is kept while the
 * 400 x 300 window stays at least partly in sight, and otherwise only the failing coordinate is
 * replaced by the fallback, the bottom-right corner when following a job or else the centre.
 */
#include "window/window_placement.h"

#include <gtest/gtest.h>

namespace {

using zel::kUnknownPopupPosition;
using zel::PlacePopupWindow;

TEST(WindowPlacement, ChoosesTheRememberedPlaceOrTheFallback) {
    struct Case {
        const char* what;
        int64_t x, y;
        bool followsJob;
        int expectedX, expectedY;
        bool fallback;
    };
    // A 1000 x 800 area, a 400 x 300 window.
    const Case cases[] = {
        {"nothing remembered, a job followed: the bottom-right corner", kUnknownPopupPosition,
         kUnknownPopupPosition, true, 600, 500, true},
        {"nothing remembered, otherwise: the centre", kUnknownPopupPosition, kUnknownPopupPosition,
         false, 300, 250, true},
        {"a remembered place on the screen", 120, 40, false, 120, 40, false},
        {"partly off the left edge is still reachable", 0xFFFFFF38 /* -200 */, 10, true, -200, 10,
         false},
        {"wholly off the left edge", 0xFFFFFE00 /* -512 */, 10, true, 600, 10, true},
        {"below the area", 10, 900, false, 10, 250, true},
        {"at the far edge, wholly out of sight", 1000, 799, false, 300, 799, true},
    };
    for (const Case& c : cases) {
        // Coordinates are read as signed 32-bit values, so 0xFFFFFF38 is -200; at -200 the window
        // still shows 200 pixels, while at -512 none show and x falls back to 1000 - 400 = 600
        // with y kept at 10.
        const zel::Placement placement =
            PlacePopupWindow({c.x, c.y, 1000, 800, 400, 300, c.followsJob});
        EXPECT_EQ(placement.x, c.expectedX) << c.what;
        EXPECT_EQ(placement.y, c.expectedY) << c.what;
        EXPECT_EQ(placement.fallbackUsed, c.fallback) << c.what;
    }
}

}  // namespace
