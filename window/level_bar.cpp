/*
 * Turns a subclassed static control into a level bar. The setters store the direction, range and
 * position, and LayOut recomputes the fill and rest rectangles with LayOutLevelBar from the client
 * rectangle. On WM_PAINT the control's own procedure paints first, then Paint fills both
 * rectangles over it. The object and the previous procedure are kept in window properties, so
 * Attach must come before the bar can paint, and WM_NCDESTROY detaches by itself.
 */
#include "window/level_bar.h"

#include "window/control_subclass.h"

namespace zel {
namespace {

// Where a control of this kind keeps its object and its own procedure.
constexpr SubclassProperties kProperties{L"zel.LevelBar", L"zel.LevelBar.Previous"};

RECT ToRect(const BarRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// An opaque ExtTextOutW with no text paints the rectangle in the background colour. An empty or
// inverted rectangle, such as a zero-width fill, is skipped.
void FillSolid(HDC dc, const BarRect& area, COLORREF colour) {
    const RECT rect = ToRect(area);
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

}  // namespace

CLevelBar::~CLevelBar() { Detach(); }

// Refuses a second attach, since one object keeps only one window and one previous procedure.
bool CLevelBar::Attach(HWND staticControl) {
    WNDPROC previous = nullptr;
    if (m_window != nullptr ||
        !AttachSubclass(staticControl, kProperties, this, &CLevelBar::WindowProc, &previous)) {
        return false;
    }
    m_window = staticControl;
    m_previous = previous;
    // Lays out at once, so a paint before any setter already uses the control's real client size.
    LayOut();
    InvalidateRect(m_window, nullptr, FALSE);
    return true;
}

void CLevelBar::Detach() {
    if (m_window == nullptr) return;
    DetachSubclass(m_window, kProperties, &CLevelBar::WindowProc, m_previous);
    m_window = nullptr;
    m_previous = nullptr;
}

void CLevelBar::SetDirection(BarDirection direction) {
    m_direction = direction;
    Changed();
}

void CLevelBar::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    Changed();
}

void CLevelBar::SetPos(int position) {
    m_position = position;
    Changed();
}

// Colours do not move the boundary, so only a repaint is needed, not a new layout.
void CLevelBar::SetColors(COLORREF fill, COLORREF background) {
    m_fill = fill;
    m_background = background;
    if (m_window != nullptr) InvalidateRect(m_window, nullptr, FALSE);
}

RECT CLevelBar::FillRect() const { return ToRect(m_layout.fill); }

RECT CLevelBar::RestRect() const { return ToRect(m_layout.rest); }

void CLevelBar::LayOut() {
    if (m_window != nullptr) {
        RECT client;
        if (GetClientRect(m_window, &client))
            m_client = BarRect{client.left, client.top, client.right, client.bottom};
    }
    m_layout = LayOutLevelBar(m_client, m_direction, m_position, m_minimum, m_maximum);
}

// The bar is drawn over the whole client area, so erasing first would only flicker.
void CLevelBar::Changed() {
    LayOut();
    if (m_window != nullptr) InvalidateRect(m_window, nullptr, FALSE);
}

// Lays out again when the client rectangle differs from the one last laid out, so the drawn bar
// always matches the current size.
void CLevelBar::Paint(HDC dc) {
    RECT client;
    if (GetClientRect(m_window, &client) &&
        !(BarRect{client.left, client.top, client.right, client.bottom} == m_client))
        LayOut();
    // The DC's background colour is put back afterwards, because FillSolid changes it and with
    // WM_PRINTCLIENT the DC belongs to the caller.
    const COLORREF oldBackground = GetBkColor(dc);
    if (m_layout.empty) {
        FillSolid(dc, m_client, m_background);
    } else {
        FillSolid(dc, m_layout.rest, m_background);
        FillSolid(dc, m_layout.fill, m_fill);
    }
    SetBkColor(dc, oldBackground);
}

LRESULT CALLBACK CLevelBar::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CLevelBar*>(SubclassObject(window, kProperties));
    if (self != nullptr) return self->OnMessage(message, wParam, lParam);
    return ForwardWithoutObject(window, kProperties, message, wParam, lParam);
}

LRESULT CLevelBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Window and procedure are copied first, because Detach on WM_NCDESTROY clears the members
    // before the final forward.
    HWND window = m_window;
    WNDPROC previous = m_previous;
    switch (message) {
        case WM_PAINT: {
            // The control's own painting first (frame, background), then the bar over it.
            const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
            // The bar is drawn on a DC of its own, fetched after the default handler has returned.
            HDC dc = GetDC(window);
            if (dc != nullptr) {
                Paint(dc);
                ReleaseDC(window, dc);
            }
            return result;
        }
        case WM_PRINTCLIENT: {
            const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
            Paint(reinterpret_cast<HDC>(wParam));
            return result;
        }
        case WM_SIZE: LayOut(); break;
        case WM_NCDESTROY:
            Detach();
            // The previous-procedure property is removed here as well; the saved copy is still
            // used for the final forward below.
            RemovePropW(window, kProperties.previous);
            break;
        default: break;
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

}  // namespace zel
