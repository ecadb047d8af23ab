// Where an automatically opened status window goes: at the position the user last left it, or,
// when that is unknown or off the screen, at a fallback (the bottom-right corner of the usable
// area while it follows a job, its centre otherwise). Portable.
#pragma once

#include <cstdint>

namespace zel {

// Stored when no position is known: far off any screen, so that the fallback is used.
constexpr uint32_t kUnknownPopupPosition = 0x70000000;

struct PlacementInput {
    int64_t storedX;  // "PopupPOSX" and "PopupPOSY" as stored (unsigned 32-bit values)
    int64_t storedY;
    int areaWidth;  // the usable area
    int areaHeight;
    int windowWidth;
    int windowHeight;
    bool followsJob;  // progress layouts: the corner; others: the centre
};

struct Placement {
    int x;
    int y;
    bool fallbackUsed;  // the position is written back
};

Placement PlacePopupWindow(const PlacementInput& input);

}  // namespace zel
