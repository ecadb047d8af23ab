/*
 * Paints the stateless slider control: a button-face background with a sunken groove across its
 * middle.
 */
#include "window/track_bar_control.h"

namespace zel {
namespace {

void PaintTrack(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // A thin sunken groove along the middle, as a slider's track.
    const int middle = (client.top + client.bottom) / 2;
    // The groove is 4 pixels tall and inset 4 pixels from each side: a 100 by 20 client area gives
    // left 4, top 8, right 96, bottom 12. A client narrower than 9 pixels gets no groove.
    RECT groove{client.left + 4, middle - 2, client.right - 4, middle + 2};
    if (groove.right > groove.left) DrawEdge(dc, &groove, EDGE_SUNKEN, BF_RECT);
}

}  // namespace

LRESULT TrackBarWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (dc != nullptr) PaintTrack(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_PRINTCLIENT: PaintTrack(window, reinterpret_cast<HDC>(wParam)); return 0;
        case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zel
