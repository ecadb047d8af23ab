// A level bar: a static control that shows a value within a range as a coloured bar growing from
// one of its edges (the print progress, the ink order notice's levels). The control is subclassed;
// the default painting runs first, then the bar is drawn over the whole client area.
#pragma once

#include <windows.h>

#include "window/level_bar_layout.h"

namespace zel {

class CLevelBar {
  public:
    // A clear blue bar on a light grey well.
    static constexpr COLORREF kDefaultFill = RGB(38, 120, 215);
    static constexpr COLORREF kDefaultBackground = RGB(230, 230, 230);

    CLevelBar() = default;
    ~CLevelBar();  // detaches
    CLevelBar(const CLevelBar&) = delete;
    CLevelBar& operator=(const CLevelBar&) = delete;

    // Subclasses the static control and lays the bar out. False when the window is not valid,
    // this object is attached already, or the window is subclassed by another level bar.
    bool Attach(HWND staticControl);
    // Restores the window procedure. Also done when the control is destroyed.
    void Detach();

    void SetDirection(BarDirection direction);
    // Both lay out again and invalidate the control without erasing.
    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    void SetColors(COLORREF fill, COLORREF background);

    int Pos() const { return m_position; }
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    bool IsEmpty() const { return m_layout.empty; }
    // Client coordinates, from the last layout.
    RECT FillRect() const;
    RECT RestRect() const;
    HWND Window() const { return m_window; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void LayOut();
    void Changed();
    void Paint(HDC dc);

    HWND m_window = nullptr;
    WNDPROC m_previous = nullptr;
    BarDirection m_direction = BarDirection::kFromLeft;
    int m_position = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    COLORREF m_fill = kDefaultFill;
    COLORREF m_background = kDefaultBackground;
    BarRect m_client;  // the client rectangle of the last layout
    BarLayout m_layout;
};

}  // namespace zel
