// The preferences' icon design list (control 205): the tray icon's three designs as 32-pixel
// icons spread evenly across the list, the chosen one framed in the highlight colour. While the
// tray icon is switched off the list is empty and greyed.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace zel {

class CIconDesignList {
  public:
    static constexpr UINT kFirstIcon = 700;
    static constexpr int kDesigns = 3;
    static constexpr int kIconSize = 32;

    CIconDesignList() = default;
    ~CIconDesignList();
    CIconDesignList(const CIconDesignList&) = delete;
    CIconDesignList& operator=(const CIconDesignList&) = delete;

    // Takes the list over with the icons of the bitmap library (the resource library when the
    // bitmap library lacks them), the chosen design and the tray icon's switch.
    void Attach(HWND list, HINSTANCE bitmaps, HINSTANCE resources, int selectedDesign,
                bool trayIconOn);
    void Detach();

    // Empties (off) or refills (on) the list.
    void SetTrayIconOn(bool on);
    // The design of the selected icon, -1 when none is selected.
    int SelectedDesign() const;

    HWND Handle() const { return m_list; }

  private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Refill();
    void Arrange();
    void PaintFrames(HDC dc);
    COLORREF OffBackground() const;

    HWND m_list = nullptr;
    WNDPROC m_previous = nullptr;
    HIMAGELIST m_images = nullptr;
    HICON m_icons[kDesigns] = {};
    int m_selected = 0;
    bool m_focused = false;
    bool m_trayIconOn = true;
};

}  // namespace zel
