/*
 * Draws one cartridge's remaining ink in a child window that takes the place of a dialog control.
 * The window class is shared by every graph object and is registered on first use under a lock. A
 * user count and a live-window count decide when the class may be unregistered. Create passes the
 * object as the window's create parameter, and the window procedure keeps that pointer in the
 * window's user data to route size and paint messages. The setters store what to draw and
 * invalidate the window. Painting reads the geometry under the object's critical section and draws
 * off screen before copying to the window.
 */
#include "window/sector_graph.h"

#include <algorithm>

namespace zel {
namespace {

// The class is registered under the module that holds the window procedure and counted: every
// graph object is a user, every window of the class counts from WM_NCCREATE to WM_NCDESTROY, and
// the class goes when both counts are zero, so it never outlives the code it points at.
SRWLOCK g_classLock = SRWLOCK_INIT;
// Graph objects holding a use of the class; read and changed only under g_classLock.
long g_classUsers = 0;
bool g_classRegistered = false;
// Windows of the class that are alive. The window procedure changes this count with interlocked
// calls and does not take the class lock.
volatile LONG g_liveGraphs = 0;

class ClassLock {
  public:
    ClassLock() { AcquireSRWLockExclusive(&g_classLock); }
    ~ClassLock() { ReleaseSRWLockExclusive(&g_classLock); }
    ClassLock(const ClassLock&) = delete;
    ClassLock& operator=(const ClassLock&) = delete;
};

// Finds the module holding this code by the address of one of its functions, without changing its
// reference count. The class is therefore registered and unregistered under the module its
// procedure lives in.
HINSTANCE OwnModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&UnregisterUnusedSectorGraphClass), &module);
    return module;
}

// Under the lock.
bool UnregisterWhenUnused() {
    if (!g_classRegistered) return true;
    // A compare-exchange of 0 with 0 reads the live count atomically without changing it.
    if (g_classUsers != 0 || InterlockedCompareExchange(&g_liveGraphs, 0, 0) != 0) return false;
    // When unregistering fails, the flag stays set and false is returned, so a later call can try
    // again.
    if (UnregisterClassW(kSectorGraphClassName, OwnModule()) == FALSE) return false;
    g_classRegistered = false;
    return true;
}

class GdiObject {
  public:
    explicit GdiObject(HGDIOBJ object) : m_object(object) {}
    ~GdiObject() {
        if (m_object != nullptr) DeleteObject(m_object);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    HGDIOBJ get() const { return m_object; }

  private:
    HGDIOBJ m_object;
};

// Selects an object into a device context for one scope.
class Selection {
  public:
    // The previously selected object is kept and put back on destruction. Declaring a Selection
    // after its GdiObject deselects the object before it is deleted.
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(m_dc, m_old); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

  private:
    HDC m_dc;
    HGDIOBJ m_old;
};

bool SamePoint(const SectorPoint& a, const SectorPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

CSectorGraph::CSectorGraph() { InitializeCriticalSection(&m_lock); }

CSectorGraph::~CSectorGraph() {
    // The window goes first, so no message reaches the object after its icon and lock are freed.
    Destroy();
    if (m_picture != nullptr) DestroyIcon(m_picture);
    DeleteCriticalSection(&m_lock);
}

bool CSectorGraph::Create(HWND dialog, int controlId, DWORD style, HINSTANCE pictureModule) {
    // Any earlier window and class use are released first, so a second Create leaves one window
    // and one counted use.
    Destroy();
    HWND control = GetDlgItem(dialog, controlId);
    if (control == nullptr) return false;
    {
        ClassLock lock;
        if (!g_classRegistered) {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.style = CS_HREDRAW | CS_VREDRAW;
            windowClass.lpfnWndProc = WindowProc;
            windowClass.hInstance = OwnModule();
            windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            windowClass.lpszClassName = kSectorGraphClassName;
            // A failed registration returns before a user is counted, so Destroy has nothing to
            // give back.
            if (RegisterClassExW(&windowClass) == 0) return false;
            g_classRegistered = true;
        }
        ++g_classUsers;
        // This object now holds one class use, which Destroy gives back exactly once.
        m_classAcquired = true;
    }
    m_pictureModule = pictureModule;
    RECT rect;
    GetWindowRect(control, &rect);
    // The control's screen rectangle is mapped into the dialog's client coordinates, where child
    // windows are placed.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    // WS_POPUP is removed from the caller's style so the window stays a child. this is the create
    // parameter that WM_NCCREATE stores for the window procedure.
    m_window = CreateWindowExW(0, kSectorGraphClassName, kSectorGraphWindowName,
                               WS_CHILD | (style & ~static_cast<DWORD>(WS_POPUP)), rect.left,
                               rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                               nullptr, OwnModule(), this);
    if (m_window == nullptr) {
        // Gives back the class use taken above; this may unregister the class again.
        Destroy();
        return false;
    }
    // The graph takes the control's place; the control only marks where it goes.
    ShowWindow(control, SW_HIDE);
    // Raised to the top of the sibling order so the dialog's other controls do not cover it,
    // without moving, sizing or activating it.
    SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ComputeGeometry();
    return true;
}

void CSectorGraph::Destroy() {
    if (m_window != nullptr) DestroyWindow(m_window);  // WM_NCDESTROY forgets it
    m_window = nullptr;
    if (m_classAcquired) {
        ClassLock lock;
        // The count never goes below zero. The class is unregistered now only if no window of it
        // remains.
        if (g_classUsers > 0) --g_classUsers;
        UnregisterWhenUnused();
        m_classAcquired = false;
    }
}

void CSectorGraph::SetColours(const SectorGraphColours& colours) {
    m_colours = colours;
    if (m_window != nullptr) InvalidateRect(m_window, nullptr, FALSE);
}

void CSectorGraph::SetValues(int state, int level, int lowMark, bool force) {
    m_state = state;
    // The geometry only ever sees 0 to 100. For example, 130 is stored as 100 and -5 as 0.
    m_level = std::clamp(level, 0, 100);
    m_lowMark = lowMark;
    // A level change since the last computation triggers a recomputation; WM_SIZE handles changes
    // of the client size.
    if (force || m_level != m_drawnLevel) ComputeGeometry();
    if (m_window != nullptr) {
        InvalidateRect(m_window, nullptr, FALSE);
        // Paints at once instead of waiting for a later WM_PAINT.
        UpdateWindow(m_window);
    }
}

void CSectorGraph::SetMarker(bool on, POINT point) {
    m_marker = on;
    m_markerPoint = point;
    if (m_window != nullptr) InvalidateRect(m_window, nullptr, FALSE);
}

SectorGeometry CSectorGraph::Geometry() const {
    // The copy is taken under the lock, so a reader never sees a geometry that ComputeGeometry has
    // half written.
    EnterCriticalSection(&m_lock);
    const SectorGeometry geometry = m_geometry;
    LeaveCriticalSection(&m_lock);
    return geometry;
}

void CSectorGraph::ComputeGeometry() {
    RECT client{};
    // Without a window, the rectangle stays all zero and the geometry is computed for an empty
    // area.
    if (m_window != nullptr) GetClientRect(m_window, &client);
    EnterCriticalSection(&m_lock);
    m_geometry = ComputeSectorGeometry(
        SectorRect{client.left, client.top, client.right, client.bottom}, m_level);
    m_drawnLevel = m_level;
    LeaveCriticalSection(&m_lock);
}

HICON CSectorGraph::PictureIcon(int pictureId) {
    // The loaded icon is reused until another picture is asked for. Without a module, no icon
    // loads and DrawPicture draws nothing.
    if (pictureId != m_pictureId) {
        if (m_picture != nullptr) DestroyIcon(m_picture);
        m_picture = m_pictureModule != nullptr
                        ? static_cast<HICON>(LoadImageW(
                              m_pictureModule, MAKEINTRESOURCEW(pictureId), IMAGE_ICON, 32, 32, 0))
                        : nullptr;
        m_pictureId = pictureId;
    }
    return m_picture;
}

void CSectorGraph::DrawPicture(HDC dc, const RECT& client, int pictureId) {
    HICON icon = PictureIcon(pictureId);
    if (icon == nullptr) return;
    // Centred across, its middle nine tenths of the way down to the window's middle.
    const int x = (client.left + client.right) / 2 - 16;
    // For example, a client area 120 wide and 80 high gives x = 60 - 16 = 44 and y = 36 - 16 = 20
    // for the 32-pixel icon's top-left corner.
    const int y = client.top + (client.bottom - client.top) * 9 / 20 - 16;
    DrawIconEx(dc, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL);
}

void CSectorGraph::Paint(HDC dc, const RECT& client) {
    const SectorGeometry g = Geometry();
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    // States 1 to 6 fill the ellipse with the base colour; any other state uses the alternative
    // base.
    const bool known = m_state >= 1 && m_state <= 6;
    GdiObject outlinePen(CreatePen(PS_SOLID, 1, m_colours.outline));
    GdiObject baseBrush(CreateSolidBrush(known ? m_colours.base : m_colours.alternativeBase));
    {
        Selection pen(dc, outlinePen.get());
        Selection brush(dc, baseBrush.get());
        Ellipse(dc, g.box.left, g.box.top, g.box.right, g.box.bottom);
    }

    bool needle = false;
    switch (m_state) {
        case 2:
        case 3:
        case 4: {
            // The remaining part runs counter-clockwise from the bottom (empty) to the level. A
            // level point that rounds onto the bottom would make GDI draw the whole ellipse.
            if (!g.empty && !SamePoint(g.levelPoint, g.mirrorPoint)) {
                // The sector turns to the low colour once the level is at or under the low mark.
                // For example, level 10 with mark 10 is low, while 11 is not.
                const COLORREF colour = m_level <= m_lowMark ? m_colours.low : m_colours.ink;
                GdiObject fill(CreateSolidBrush(colour));
                Selection pen(dc, GetStockObject(NULL_PEN));
                Selection brush(dc, fill.get());
                // R2_MASKPEN combines the fill with the base beneath by a bitwise AND instead of
                // replacing it; the old mode is restored right after.
                const int oldMode = SetROP2(dc, R2_MASKPEN);
                Pie(dc, g.box.left, g.box.top, g.box.right, g.box.bottom, g.mirrorPoint.x,
                    g.mirrorPoint.y, g.levelPoint.x, g.levelPoint.y);
                SetROP2(dc, oldMode);
            }
            needle = true;
            if (m_state == 3) DrawPicture(dc, client, kSectorLowPicture);
            if (m_state == 4) DrawPicture(dc, client, kSectorErrorPicture);
            break;
        }
        case 1: break;
        case 5: DrawPicture(dc, client, kSectorErrorPicture); break;
        case 6: {
            // Unknown: the ellipse hatched with a checker of the hatched colour.
            static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
            // A one-bit pattern whose two bit values take the text and background colours set
            // below, giving the hatched and base colours.
            GdiObject pattern(CreateBitmap(8, 8, 1, 1, kChecker));
            GdiObject hatch(CreatePatternBrush(static_cast<HBITMAP>(pattern.get())));
            Selection pen(dc, outlinePen.get());
            Selection brush(dc, hatch.get());
            const COLORREF oldText = SetTextColor(dc, m_colours.hatched);
            const COLORREF oldBack = SetBkColor(dc, m_colours.base);
            Ellipse(dc, g.box.left, g.box.top, g.box.right, g.box.bottom);
            SetTextColor(dc, oldText);
            SetBkColor(dc, oldBack);
            break;
        }
        // States outside 1 to 6 draw the needle alone over the alternative base.
        default: needle = true; break;
    }

    if (needle) {
        // The 4-pixel needle pen is deselected at the end of this block, before the hub pen is
        // selected.
        GdiObject needlePen(CreatePen(PS_SOLID, 4, m_colours.needle));
        {
            Selection pen(dc, needlePen.get());
            MoveToEx(dc, g.centre.x, g.centre.y, nullptr);
            LineTo(dc, g.needleEnd.x, g.needleEnd.y);
        }
        GdiObject hubPen(CreatePen(PS_SOLID, 1, m_colours.hub));
        GdiObject hubBrush(CreateSolidBrush(m_colours.hub));
        Selection pen(dc, hubPen.get());
        Selection brush(dc, hubBrush.get());
        // A hub 14 pixels across, drawn last so it covers the needle's root.
        Ellipse(dc, g.centre.x - 7, g.centre.y - 7, g.centre.x + 7, g.centre.y + 7);
    }

    // A point closer than 5 pixels to the left or top edge draws no marker. For example, (3, 40)
    // draws nothing.
    if (m_marker && m_state != 1 && m_state != 5 && m_state != 6 && m_markerPoint.x >= 5 &&
        m_markerPoint.y >= 5) {
        GdiObject markerPen(CreatePen(PS_SOLID, 1, kSectorMarkerColour));
        GdiObject markerBrush(CreateSolidBrush(kSectorMarkerColour));
        Selection pen(dc, markerPen.get());
        Selection brush(dc, markerBrush.get());
        Ellipse(dc, m_markerPoint.x - 4, m_markerPoint.y - 4, m_markerPoint.x + 4,
                m_markerPoint.y + 4);
    }
}

LRESULT CALLBACK CSectorGraph::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null before WM_NCCREATE stores it and after WM_NCDESTROY clears it, so each use below checks
    // it.
    auto* graph = reinterpret_cast<CSectorGraph*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            // The window is counted only when default processing lets creation go on.
            if (result != 0) InterlockedIncrement(&g_liveGraphs);
            return result;
        }
        case WM_NCDESTROY:
            InterlockedDecrement(&g_liveGraphs);
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            // The handle is cleared only if the object still names this window, so Destroy and
            // Create then see the window as gone.
            if (graph != nullptr && graph->m_window == window) graph->m_window = nullptr;
            break;
        case WM_SIZE:
            if (graph != nullptr) graph->ComputeGeometry();
            return 0;
        case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (dc == nullptr) return 0;
            RECT client;
            GetClientRect(window, &client);
            // Drawn off screen and copied, so the needle never flickers.
            HDC memory = CreateCompatibleDC(dc);
            // At least 1 by 1, so a zero-sized client area still gets a bitmap.
            HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                                    std::max<LONG>(1, client.bottom));
            if (memory != nullptr && bitmap != nullptr) {
                // The memory DC's old bitmap is put back before the bitmap and DC are deleted
                // below.
                HGDIOBJ old = SelectObject(memory, bitmap);
                if (graph != nullptr) {
                    graph->Paint(memory, client);
                } else {
                    // A window with no object behind it is painted plain white.
                    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                }
                BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
                SelectObject(memory, old);
            }
            if (bitmap != nullptr) DeleteObject(bitmap);
            if (memory != nullptr) DeleteDC(memory);
            EndPaint(window, &paint);
            return 0;
        }
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool UnregisterUnusedSectorGraphClass() {
    ClassLock lock;
    return UnregisterWhenUnused();
}

}  // namespace zel
