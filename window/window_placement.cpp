#include "window/window_placement.h"

namespace zel {
namespace {

// A stored DWORD is read back as the signed coordinate it was written from.
int64_t AsCoordinate(int64_t stored) { return static_cast<int32_t>(static_cast<uint32_t>(stored)); }

}  // namespace

Placement PlacePopupWindow(const PlacementInput& input) {
    int64_t fallbackX = static_cast<int64_t>(input.areaWidth) - input.windowWidth;
    int64_t fallbackY = static_cast<int64_t>(input.areaHeight) - input.windowHeight;
    if (!input.followsJob) {
        fallbackX /= 2;
        fallbackY /= 2;
    }
    Placement placement{};
    int64_t x = AsCoordinate(input.storedX);
    int64_t y = AsCoordinate(input.storedY);
    // A window starting at the far edge or past it would not be seen at all.
    if (x >= input.areaWidth || x + input.windowWidth < 0) {
        x = fallbackX;
        placement.fallbackUsed = true;
    }
    if (y >= input.areaHeight || y + input.windowHeight < 0) {
        y = fallbackY;
        placement.fallbackUsed = true;
    }
    placement.x = static_cast<int>(x);
    placement.y = static_cast<int>(y);
    return placement;
}

}  // namespace zel
