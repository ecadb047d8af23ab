// Where a level bar's filled part ends: the bar grows from one edge of its control towards the
// opposite one, in proportion to its position within its range. Portable (no Windows headers), so
// the arithmetic is tested natively.
#pragma once

namespace zel {

// The edge the bar grows from.
enum class BarDirection { kFromLeft = 0, kFromRight = 1, kFromTop = 2, kFromBottom = 3 };

struct BarRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline bool operator==(const BarRect& a, const BarRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct BarLayout {
    bool empty = true;  // nothing filled: the whole client shows the background
    BarRect fill;       // from the starting edge to the boundary
    BarRect rest;       // from the boundary to the far edge
};

// A position beyond the maximum counts as the maximum; one at or below the minimum, or a range
// without width (maximum <= minimum), leaves the bar empty. Any int range works: the boundary is
// computed in 64 bits.
BarLayout LayOutLevelBar(const BarRect& client, BarDirection direction, int position, int minimum,
                         int maximum);

}  // namespace zel
