// The slider control ("KVTrackBarLIB") registered beside the ink meters. No window of the
// status window uses it, so it is only a flat, sunken track that paints itself sanely wherever a
// template might place one; it keeps no state.
#pragma once

#include <windows.h>

namespace zel {

// The window procedure of "KVTrackBarLIB" (apart from the window counting).
LRESULT TrackBarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace zel
