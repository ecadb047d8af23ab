/*
 * Turns the client rectangle and a level of 0 to 100 into the sector graph's ellipse, end points
 * and needle. The level becomes an angle, and the angle becomes a point on the ellipse. An angle
 * at or below -176.4 marks the sector empty.
 */
#include "window/sector_graph_geometry.h"

#include <cmath>

namespace zel {
namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

double SectorLevelAngle(int level) {
    if (level <= 0) return -180.0;
    if (level >= 100) return 180.0;
    // The formula would give level 1 an angle of -176.4, which counts as empty; -175.5 keeps it
    // visible.
    if (level == 1) return -175.5;
    return level * 3.6 - 180.0;
}

bool SectorAngleIsEmpty(double angle) { return angle <= -176.4; }

SectorPoint SectorEllipsePoint(SectorPoint centre, double radiusX, double radiusY, double angle) {
    // Angle 180 gives t = pi/2 and so the top point; y is subtracted because window y grows
    // downwards.
    const double t = angle * kPi / 360.0;
    SectorPoint point;
    point.x = static_cast<int>(std::lround(centre.x + radiusX * std::cos(t)));
    point.y = static_cast<int>(std::lround(centre.y - radiusY * std::sin(t)));
    return point;
}

SectorGeometry ComputeSectorGeometry(const SectorRect& client, int level) {
    SectorGeometry g;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    g.centre.x = (client.left + client.right) / 2;
    // For a 200 x 160 client this gives centre (100, 140) and radii 70 and 128.
    g.centre.y = client.bottom - height / 8;
    g.radiusX = width * 35 / 100;
    g.radiusY = height * 80 / 100;
    g.box = SectorRect{g.centre.x - g.radiusX, g.centre.y - g.radiusY, g.centre.x + g.radiusX,
                       g.centre.y + g.radiusY};
    g.startPoint = SectorEllipsePoint(g.centre, g.radiusX, g.radiusY, kSectorStartAngle);
    g.mirrorPoint = SectorEllipsePoint(g.centre, g.radiusX, g.radiusY, -kSectorStartAngle);
    g.levelAngle = SectorLevelAngle(level);
    g.empty = SectorAngleIsEmpty(g.levelAngle);
    g.levelPoint = SectorEllipsePoint(g.centre, g.radiusX, g.radiusY, g.levelAngle);
    g.needleEnd = SectorEllipsePoint(g.centre, g.radiusX * 0.85, g.radiusY * 0.85, g.levelAngle);
    return g;
}

}  // namespace zel
