/*
 * Checks the arithmetic behind the sector graph: how a 0 to 100 level maps to an angle on a
 * half-ellipse, when that angle counts as empty, and which centre, radii and points
 * ComputeSectorGeometry derives from a client rectangle. The angle runs from -180 at the bottom
 * through 0 at the right end to 180 at the top. The expected values are hand-worked integers, so
 * any change in rounding or truncation shows up here.
 */
#include "window/sector_graph_geometry.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(SectorGraphGeometry, LevelAnglesAndTheEmptySector) {
    const struct {
        int level;
        double angle;
        bool empty;
    } cases[] = {
        {0, -180.0, true},    // nothing remains
        {1, -175.5, false},   // one percent still shows as a sliver
        {2, -172.8, false},   //
        {25, -90.0, false},   //
        {50, 0.0, false},     // the right end
        {99, 176.4, false},   //
        {100, 180.0, false},  // the top: the whole half-ellipse
        {-5, -180.0, true},   // out of range, clamped
        {130, 180.0, false},  //
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SectorLevelAngle(c.level), c.angle, 1e-9) << c.level;
        EXPECT_EQ(SectorAngleIsEmpty(SectorLevelAngle(c.level)), c.empty) << c.level;
    }
    // The emptiness threshold lies between -176.4 and -176.3, so the plain 3.6-degree step for
    // level 1 would count as empty; the -175.5 used for level 1 keeps a one-percent sliver
    // visible.
    EXPECT_TRUE(SectorAngleIsEmpty(-176.4));
    EXPECT_FALSE(SectorAngleIsEmpty(-176.3));
}

TEST(SectorGraphGeometry, CentreRadiiAndPointsOfAClientRectangle) {
    const struct {
        const char* name;
        SectorRect client;
        int level;
        SectorPoint centre;
        int radiusX, radiusY;
        SectorPoint start, mirror, levelPoint, needle;
    } cases[] = {
        // 200 x 100: centre (100, 100 - 12), radii 70 and 80.
        {"empty at the bottom",
         {0, 0, 200, 100},
         0,
         {100, 88},
         70,
         80,
         {100, 8},
         {100, 168},
         {100, 168},
         {100, 156}},
        {"one percent just right of the bottom",
         {0, 0, 200, 100},
         1,
         {100, 88},
         70,
         80,
         {100, 8},
         {100, 168},
         {103, 168},
         {102, 156}},
        {"two percent",
         {0, 0, 200, 100},
         2,
         {100, 88},
         70,
         80,
         {100, 8},
         {100, 168},
         {104, 168},
         {104, 156}},
        // The needle's 59.5 rounds away from the centre line.
        {"half at the right end",
         {0, 0, 200, 100},
         50,
         {100, 88},
         70,
         80,
         {100, 8},
         {100, 168},
         {170, 88},
         {160, 88}},
        {"three quarters",
         {0, 0, 200, 100},
         75,
         {100, 88},
         70,
         80,
         {100, 8},
         {100, 168},
         {149, 31},
         {142, 40}},
        {"full at the top",
         {0, 0, 200, 100},
         100,
         {100, 88},
         70,
         80,
         {100, 8},
         {100, 168},
         {100, 8},
         {100, 20}},
        // Offset 100 x 40: centre (60, 60 - 5), radii 35 and 32.
        {"offset rectangle",
         {10, 20, 110, 60},
         100,
         {60, 55},
         35,
         32,
         {60, 23},
         {60, 87},
         {60, 23},
         {60, 28}},
        {"offset rectangle, half",
         {10, 20, 110, 60},
         50,
         {60, 55},
         35,
         32,
         {60, 23},
         {60, 87},
         {95, 55},
         {90, 55}},
        // An odd size: the divisions truncate (101 x 41: centre 50, 41 - 5, radii 35 and 32).
        {"odd size", {0, 0, 101, 41}, 50, {50, 36}, 35, 32, {50, 4}, {50, 68}, {85, 36}, {80, 36}},
    };
    for (const auto& c : cases) {
        const SectorGeometry g = ComputeSectorGeometry(c.client, c.level);
        EXPECT_EQ(g.centre.x, c.centre.x) << c.name;
        EXPECT_EQ(g.centre.y, c.centre.y) << c.name;
        EXPECT_EQ(g.radiusX, c.radiusX) << c.name;
        EXPECT_EQ(g.radiusY, c.radiusY) << c.name;
        // The bounding box is not listed per case; it must be the centre plus and minus each
        // radius.
        EXPECT_EQ(g.box.left, c.centre.x - c.radiusX) << c.name;
        EXPECT_EQ(g.box.top, c.centre.y - c.radiusY) << c.name;
        EXPECT_EQ(g.box.right, c.centre.x + c.radiusX) << c.name;
        EXPECT_EQ(g.box.bottom, c.centre.y + c.radiusY) << c.name;
        EXPECT_EQ(g.startPoint.x, c.start.x) << c.name;
        EXPECT_EQ(g.startPoint.y, c.start.y) << c.name;
        EXPECT_EQ(g.mirrorPoint.x, c.mirror.x) << c.name;
        EXPECT_EQ(g.mirrorPoint.y, c.mirror.y) << c.name;
        EXPECT_EQ(g.levelPoint.x, c.levelPoint.x) << c.name;
        EXPECT_EQ(g.levelPoint.y, c.levelPoint.y) << c.name;
        EXPECT_EQ(g.needleEnd.x, c.needle.x) << c.name;
        EXPECT_EQ(g.needleEnd.y, c.needle.y) << c.name;
        // Only level 0 is expected to be empty; level 1 must not be.
        EXPECT_EQ(g.empty, c.level == 0) << c.name;
    }
}

// A zero-size rectangle gives zero radii, so every point collapses onto the rectangle's corner,
// here (5, 5), whatever the level.
TEST(SectorGraphGeometry, AnEmptyWindowHasNoSize) {
    const SectorGeometry g = ComputeSectorGeometry(SectorRect{5, 5, 5, 5}, 60);
    EXPECT_EQ(g.radiusX, 0);
    EXPECT_EQ(g.radiusY, 0);
    EXPECT_EQ(g.levelPoint.x, 5);
    EXPECT_EQ(g.levelPoint.y, 5);
}

}  // namespace
}  // namespace zel
