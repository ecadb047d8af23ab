#include "window/window_fit.h"

#include <cstdint>

namespace zel {

std::optional<int> RaisedTop(int top, int height, int usableHeight) {
    // Sums in 64 bits: positions and sizes come from the window system and may be anything.
    const int64_t room = static_cast<int64_t>(usableHeight) - height;
    if (room >= 0 && static_cast<int64_t>(top) + height <= usableHeight) return std::nullopt;
    return room > 0 ? static_cast<int>(room) : 0;
}

}  // namespace zel
