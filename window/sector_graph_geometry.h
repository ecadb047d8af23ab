// Where the sector graph draws: a half-ellipse standing on the lower part of the window, whose
// remaining-ink sector runs from the bottom of the ellipse (empty) over its right end (half) to
// its top (full), and the needle that points at the level. Portable.
#pragma once

namespace zel {

struct SectorPoint {
    int x = 0;
    int y = 0;
};

struct SectorRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct SectorGeometry {
    SectorPoint centre;
    int radiusX = 0;
    int radiusY = 0;
    SectorRect box;           // the ellipse's bounding box
    SectorPoint startPoint;   // the top of the ellipse (the start angle, 180)
    SectorPoint mirrorPoint;  // the bottom of the ellipse, where an empty sector lies
    double levelAngle = 0;
    bool empty = true;  // nothing remains to be drawn
    SectorPoint levelPoint;
    SectorPoint needleEnd;  // on an ellipse of 85 % of both radii
};

constexpr double kSectorStartAngle = 180.0;

// The angle of a level (0-100; others are clamped): 100 -> 180, 1 -> -175.5 (so that one
// percent still shows), 0 -> -180, otherwise level x 3.6 - 180.
double SectorLevelAngle(int level);
// An angle at or below -176.4 leaves nothing to draw.
bool SectorAngleIsEmpty(double angle);
// The point of an ellipse for an angle; the angle's units are such that 180 is the top and -180
// the bottom (t = angle x pi / 360 radians). Rounded to the nearest pixel.
SectorPoint SectorEllipsePoint(SectorPoint centre, double radiusX, double radiusY, double angle);

SectorGeometry ComputeSectorGeometry(const SectorRect& client, int level);

}  // namespace zel
