// The status window's view container: divides template 102 into six sub-views stacked from top
// to bottom, shows and enables those the current layout needs, stacks the shown ones directly
// below each other, sizes the window to them and keeps the caption and the system menu in step.
// Every new status goes to each sub-view in table order.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "window/button_bar.h"
#include "window/ink_tank_view.h"
#include "window/progress_view.h"
#include "window/status_message_view.h"
#include "window/support_view.h"
#include "window/tip_view.h"
#include "window/view_base.h"

namespace zel {

class CDialogView {
  public:
    static constexpr COLORREF kHighlightColor = RGB(255, 204, 0);

    CDialogView();
    ~CDialogView();
    CDialogView(const CDialogView&) = delete;
    CDialogView& operator=(const CDialogView&) = delete;

    bool Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names);
    int SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress);  // 1
    // The previous layout; nothing at all (not even the caption) when it is the current one.
    int ChangeDialogType(int layout);
    void ChangeDialogSize();
    std::wstring Title() const;
    // 0 = the current layout; 0 when the view window is hidden, else 1.
    int BringToFront(int layout = 0);
    // Shows (SW_SHOWNOACTIVATE in layout 3, hidden in layout 4) or hides the view window.
    void ShowViewWindow(bool show);
    bool IsShown() const { return m_shown; }
    int CurrentLayout() const { return m_layout; }
    int ButtonSet() const { return m_buttonSet; }
    int SubButton() const { return m_subButton; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void End();
    void OnDrawItem(UINT controlId, const DRAWITEMSTRUCT* draw);
    // Control states (bit 0 enabled, bit 1 shown) the pop-up actions set: the status message
    // view's 210, 212, 215, 241, 307, 377, 384; the progress view's 300-302, 304-306, 308-310;
    // the button bar's main (1) and sub (325) button. Any other ID does nothing.
    void SetMessageControlState(UINT controlId, int state);
    void SetProgressControlState(UINT controlId, int state);
    void SetButtonBarControlState(UINT controlId, int state);
    void SetSupportAvailable(bool htmHandler, bool supportUrl);
    void SetBuyInkOffered(bool offered);
    bool BuyInkOffered() const { return m_buyInk; }
    // Tips on or off ("DisplayTips"); the caller resizes with ChangeDialogSize.
    void SetTipsOn(bool on);
    bool TipsOn() const { return m_tipView.TipsOn(); }
    // The tips on/off button: turns tips off when on and on when off, stores the choice as
    // "DisplayTips" under the printer's key, resizes the window and moves it up when it would
    // leave the screen. The new state.
    bool ToggleTips();
    const CTipView& TipView() const { return m_tipView; }
    // The cartridge information dialog comes with the cartridge checks.
    HWND InkInfoDialogWindow() const { return nullptr; }
    HBRUSH HighlightBrush() const { return m_highlight; }
    const CStatusMessageView& MessageView() const { return m_messageView; }
    const CProgressView& ProgressView() const { return m_progressView; }
    const CInkTankView& InkTankView() const { return m_inkTankView; }
    // The model's number of inks (INKCOLORNUM) for the ink band, bounded to its six meters.
    void SetInkCount(int count);
    // The cartridge-remaining channel's two page counts (-1 when absent) for the ink band's
    // remaining-count text.
    void ShowRemainingCount(int first, int second);

  private:
    void ApplyLayout(int layout);
    void UpdateSystemMenu();
    void TakeButtons(const CPrinterStatus& status);

    CStatusMessageView m_messageView;
    CProgressView m_progressView;
    CInkTankView m_inkTankView;
    CTipView m_tipView;
    CSupportView m_supportView;
    CButtonBar m_buttonBar;
    // Table order: every walk over the sub-views uses it.
    std::array<CViewBase*, 6> m_views;

    HWND m_dialog = nullptr;
    WindowModules m_modules;
    ViewNames m_names;
    bool m_shown = false;
    int m_layout = 0;
    int m_width = 0;
    int m_height = 0;
    int m_buttonSet = 1600;
    int m_subButton = 0;
    bool m_buyInk = false;
    HBRUSH m_highlight = nullptr;
};

}  // namespace zel
