// The common interface of the status window's sub-views: each owns the controls of one band of
// the dialog template, shows and enables them as a whole, stacks itself where the container
// moves it and shows every new status in its own way.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "status/printer_status.h"
#include "window/progress_info.h"
#include "window/window_modules.h"

namespace zel {

struct ViewNames {
    std::wstring printerName;  // may be empty: the port name then stands for the printer
    std::wstring portName;
    std::wstring printerKey;  // the printer's key under HKEY_CURRENT_USER
    std::wstring dataFile;
    std::wstring modelId;
};

// Control states as the pop-up actions set them: bit 0 enabled (only while the sub-view is
// enabled), bit 1 shown (only while the sub-view is shown).
constexpr int kControlEnabled = 0x1;
constexpr int kControlShown = 0x2;

class CViewBase {
  public:
    CViewBase() = default;
    CViewBase(const CViewBase&) = delete;
    CViewBase& operator=(const CViewBase&) = delete;

    virtual ~CViewBase();
    virtual bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names);
    virtual void End() {}
    virtual bool IsEnabled() const { return m_enabled; }
    virtual bool Enable(bool flag);
    virtual bool IsShown() const { return m_shown; }
    virtual bool Show(bool flag);
    virtual bool SetFocus() { return false; }
    virtual void GetSize(int* width, int* height) const = 0;
    virtual void Move(int x, int y) = 0;
    virtual int SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) = 0;
    virtual void OnDrawItem(UINT /*controlId*/, const DRAWITEMSTRUCT* /*draw*/) {}
    virtual void MoveControl(HWND control, int dx, int dy);

    // The state the pop-up actions give one of this view's controls; false for a control
    // that is not the view's.
    bool SetControlState(int controlId, int state);

    // A band's rectangle in the coordinates the container stacks in: the client area's, moved
    // by the dialog frame and caption, so that the first band starts at (SM_CYDLGFRAME,
    // SM_CYDLGFRAME + SM_CYCAPTION).
    static RECT StackRectOf(HWND dialog, HWND control);

  protected:
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    // Remembers the controls this view moves, shows and enables (those the template has).
    void AdoptControls(std::initializer_list<int> ids);
    // The band from the top of one control to the top of another (0: the client area's top,
    // or its bottom for the end); the origin becomes the band's top left.
    void MeasureBand(int fromId, int toId);
    int BandTopOf(int fromId) const;
    void HideMarker(int id) const;
    // The view's own wish for one control (bit 0 enabled, bit 1 shown); all on by default.
    virtual int WantedState(int /*controlId*/) const { return kControlEnabled | kControlShown; }
    // Shows and enables every control by the view's flags, its wishes and the control states.
    void ApplyControls() const;
    void ApplyControl(int id) const;
    int ControlState(int id) const;
    // Moves the view's controls so that its band starts at (x, y).
    void MoveBand(int x, int y);
    void SetItemText(int id, const std::wstring& text) const;
    std::wstring ItemText(int id) const;
    std::wstring String(UINT id) const;
    // Draws an owned-drawn buy-ink button: a solid highlight with its caption in bold.
    static void DrawHighlightButton(const DRAWITEMSTRUCT* draw, HBRUSH brush, HFONT font);
    // The dialog's font with another weight and size (points, 0 keeps the size); the caller
    // deletes it.
    HFONT DialogFontVariant(int weight, int points) const;

    HWND m_dialog = nullptr;
    WindowModules m_modules;
    bool m_enabled = false;
    bool m_shown = false;
    RECT m_rect{};  // the band, stacking coordinates
    POINT m_origin{};
    std::vector<int> m_controls;
    std::map<int, int> m_controlStates;
};

}  // namespace zel
