// A child window ("ZELRemainInkViewClass", window name "CSectorGraph") that draws how much ink
// one cartridge has left as a partly filled half-ellipse with a needle, placed over a control of
// a dialog. The state chooses what is drawn: 2-4 the remaining sector and the needle (3 and 4
// with a warning or error picture), 1 and 5 the empty ellipse (5 with the error picture), 6 the
// ellipse hatched (unknown), any other the needle alone on the alternative base colour.
#pragma once

#include <windows.h>

#include "window/sector_graph_geometry.h"

namespace zel {

constexpr wchar_t kSectorGraphClassName[] = L"ZELRemainInkViewClass";
constexpr wchar_t kSectorGraphWindowName[] = L"CSectorGraph";
constexpr int kSectorLowPicture = 15110;    // state 3
constexpr int kSectorErrorPicture = 15111;  // states 4 and 5

struct SectorGraphColours {
    COLORREF outline = RGB(0, 0, 0);
    COLORREF base = RGB(255, 255, 255);
    COLORREF ink = RGB(0, 255, 0);
    COLORREF low = RGB(255, 255, 0);
    COLORREF alternativeBase = RGB(153, 153, 153);
    COLORREF hatched = RGB(0, 0, 0);
    COLORREF needle = RGB(0, 0, 0);
    COLORREF hub = RGB(0, 0, 0);
};

constexpr COLORREF kSectorMarkerColour = RGB(255, 102, 0);

class CSectorGraph {
  public:
    CSectorGraph();
    ~CSectorGraph();  // destroys the window
    CSectorGraph(const CSectorGraph&) = delete;
    CSectorGraph& operator=(const CSectorGraph&) = delete;

    // Creates the window over a control of the dialog, with the control's place and size, and
    // hides the control it stands for. pictureModule holds the icons 15110 and 15111 (not owned;
    // it must outlive the window). False when the control is missing or the window cannot be
    // made.
    bool Create(HWND dialog, int controlId, DWORD style, HINSTANCE pictureModule);
    void Destroy();
    HWND Window() const { return m_window; }

    void SetColours(const SectorGraphColours& colours);
    // The state (1-6 or other), the level (clamped to 0-100) and the low mark. The geometry is
    // computed again when the level changed since it was last computed, or when forced; the
    // window is redrawn in any case.
    void SetValues(int state, int level, int lowMark, bool force);
    // A small orange dot at a point of the client area (shown from (5, 5) on), for states other
    // than 1, 5 and 6.
    void SetMarker(bool on, POINT point);

    // For tests and painting: a copy taken under the lock.
    SectorGeometry Geometry() const;
    int State() const { return m_state; }
    int Level() const { return m_level; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void ComputeGeometry();
    void Paint(HDC dc, const RECT& client);
    void DrawPicture(HDC dc, const RECT& client, int pictureId);
    HICON PictureIcon(int pictureId);

    HWND m_window = nullptr;
    HINSTANCE m_pictureModule = nullptr;
    bool m_classAcquired = false;
    SectorGraphColours m_colours;
    int m_state = 0;
    int m_level = 0;
    int m_drawnLevel = -1;  // the level the geometry was last computed for
    int m_lowMark = 0;
    bool m_marker = false;
    POINT m_markerPoint{};
    int m_pictureId = 0;
    HICON m_picture = nullptr;
    mutable CRITICAL_SECTION m_lock;
    SectorGeometry m_geometry;
};

// Unregisters the window class when no graph uses it and none of its windows is left. For the
// unload of the module that holds the window procedure; true when the class is not registered
// after the call.
bool UnregisterUnusedSectorGraphClass();

}  // namespace zel
