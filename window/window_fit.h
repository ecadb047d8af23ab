// Keeping the status window on the screen when it grows (tips turned on): a window whose bottom
// would leave the usable height moves up, never above the top. Portable.
#pragma once

#include <optional>

namespace zel {

// The top the window moves to, or nothing when it fits where it is. usableHeight is the height
// a window may take (the full-screen client height and a caption).
std::optional<int> RaisedTop(int top, int height, int usableHeight);

}  // namespace zel
