// The status window's picture control: a static control subclassed to draw a picture from the
// driver's libraries, optionally with RGB(255, 0, 255) as the transparent colour, animated
// through a list of frames, with an icon blinking at its top left and an overlay icon at a place
// and size of its own. Frames and blinking run on the control's timer 20, every 500 ms, only
// while something moves. The control only draws; status texts sit in static text controls.
#pragma once

#include <windows.h>

#include <map>
#include <tuple>
#include <vector>

#include "window/window_modules.h"

namespace zel {

class CPictureControl {
  public:
    static constexpr UINT_PTR kTimerId = 20;
    static constexpr UINT kIntervalMs = 500;
    static constexpr COLORREF kTransparentKey = RGB(255, 0, 255);

    CPictureControl() = default;
    ~CPictureControl();  // detaches
    CPictureControl(const CPictureControl&) = delete;
    CPictureControl& operator=(const CPictureControl&) = delete;

    // Subclasses the static control (SS_BITMAP or plain static from a dialog template).
    // Pictures and icons are looked for in modules.bitmaps first and, when that library lacks
    // the id (or there is none), in modules.resources. False when the window is not valid, this
    // object is attached already, or another picture control serves the window.
    bool Attach(HWND control, const WindowModules& modules, bool transparent);
    // Removes the subclass, kills timer 20 and frees the loaded pictures and icons. Also done
    // when the control is destroyed. What is set (frames, icons) stays for a later Attach.
    void Detach();

    // One id: shown at once; several: timer 20 advances one per tick, wrapping. The list that
    // is shown already changes nothing, so a running animation keeps its pace.
    void SetFrames(const std::vector<UINT>& bitmapIds);
    void SetBitmap(UINT bitmapId);  // = SetFrames({bitmapId}); 0 shows nothing
    UINT CurrentBitmap() const;

    // Icon drawn at the top left at its own size, shown and hidden in turn each tick; 0 = none.
    void SetBlinkIcon(UINT iconId);

    struct Overlay {
        UINT iconId;
        int x;
        int y;
        int width;
        int height;
        WORD blink;  // 0: steady; else shown and hidden in turn each tick
    };
    // nullptr = none; blink 0: shown at once (if id != 0), else toggles on timer 20, starting
    // shown. The overlay that is set already changes nothing.
    void SetOverlay(const Overlay* overlay);
    bool IsOverlayShown() const;  // the overlay icon is drawn now

    bool IsTimerRunning() const { return m_timerRunning; }
    HWND Window() const { return m_window; }

  private:
    struct Picture {
        HBITMAP bitmap = nullptr;    // DIB section; null when no library holds the id
        HPALETTE palette = nullptr;  // for a 256-colour picture on a palette display
        int width = 0;
        int height = 0;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnTick();
    void Paint(HDC dc);
    const Picture* CurrentPicture();
    HICON IconOf(UINT id, int width, int height);
    void FitToPicture();
    void UpdateTimer();
    void Repaint();
    void FreeLoaded();
    bool OverlayBlinks() const;

    HWND m_window = nullptr;
    WNDPROC m_previous = nullptr;
    WindowModules m_modules;
    bool m_transparent = false;

    std::vector<UINT> m_frames;
    size_t m_frame = 0;
    UINT m_blinkIcon = 0;
    bool m_blinkOn = true;
    bool m_hasOverlay = false;
    Overlay m_overlay{};
    bool m_overlayOn = false;
    bool m_timerRunning = false;

    // Loaded once per id (icons per id and size) and kept until Detach.
    std::map<UINT, Picture> m_pictures;
    std::map<std::tuple<UINT, int, int>, HICON> m_icons;
};

}  // namespace zel
