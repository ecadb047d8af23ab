/*
 * Splits a level bar's client rectangle into a filled part and a rest, with the boundary placed in
 * proportion to the position within the range, measured from the starting edge.
 */
#include "window/level_bar_layout.h"

#include <cstdint>

namespace zel {

BarLayout LayOutLevelBar(const BarRect& client, BarDirection direction, int position, int minimum,
                         int maximum) {
    BarLayout layout;
    // Only the maximum is clamped here; the minimum is checked next. Example: position 150 in
    // 0..100 is laid out as 100.
    int filled = position < maximum ? position : maximum;
    // This also covers a range without width: with maximum <= minimum, filled <= maximum <=
    // minimum.
    layout.empty = !(minimum < filled);
    if (layout.empty) filled = minimum;

    int start = client.left;
    int end = client.right;
    switch (direction) {
        case BarDirection::kFromLeft: break;
        case BarDirection::kFromRight: start = client.right, end = client.left; break;
        case BarDirection::kFromTop: start = client.top, end = client.bottom; break;
        case BarDirection::kFromBottom: start = client.bottom, end = client.top; break;
    }
    // A filled bar implies minimum < filled <= maximum, so the span is positive; an empty one
    // sits at its starting edge without dividing.
    int boundary = start;
    if (!layout.empty) {
        const int64_t done = static_cast<int64_t>(filled) - minimum;
        const int64_t span = static_cast<int64_t>(maximum) - minimum;
        // Example: left 0, right 200, range 0..100, position 25 gives boundary 0 + 25*200/100 =
        // 50. For kFromRight, start 200 and end 0 give 200 + 25*(-200)/100 = 150.
        boundary = static_cast<int>(start + done * (static_cast<int64_t>(end) - start) / span);
    }

    // Both rectangles start as the whole client and meet at the boundary. When the bar is empty
    // the boundary is the starting edge, so the fill has no size and the rest covers everything.
    layout.fill = client;
    layout.rest = client;
    switch (direction) {
        case BarDirection::kFromLeft: layout.fill.right = layout.rest.left = boundary; break;
        case BarDirection::kFromRight: layout.fill.left = layout.rest.right = boundary; break;
        case BarDirection::kFromTop: layout.fill.bottom = layout.rest.top = boundary; break;
        case BarDirection::kFromBottom: layout.fill.top = layout.rest.bottom = boundary; break;
    }
    return layout;
}

}  // namespace zel
