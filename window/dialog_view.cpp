/*
 * Implements the status window's view container by forwarding to six sub-views held in m_views,
 * whose order fixes both the stacking from top to bottom and the order of every walk over them.
 * Initialize must run first: it stores the dialog handle the other methods use, initializes each
 * sub-view and reads the tips setting. A status update goes to every sub-view and may then refresh
 * the buttons, while ChangeDialogType switches layout by setting the caption, applying the show
 * and enable states, restacking with ChangeDialogSize and bringing the window forward. m_layout,
 * m_buttonSet and m_subButton are shared by the caption, the system menu and the button bar logic.
 */
#include "window/dialog_view.h"

#include <cstdint>

#include "foundation/registry_key.h"
#include "foundation/trace.h"
#include "status/status_tables.h"
#include "window/dialog_types.h"
#include "window/window_fit.h"

namespace zel {
namespace {

constexpr UINT kTitleString = 1100;
constexpr int kButtonsCancelPrinting = 1606;
constexpr int kButtonsStopPrinting = 1612;

const wchar_t* LayoutName(int layout) {
    switch (layout) {
        case ZEL_DLGTYPE_POPUP: return L"ZEL_DLGTYPE_POPUP";
        case ZEL_DLGTYPE_DETAIL: return L"ZEL_DLGTYPE_DETAIL";
        case ZEL_DLGTYPE_PROGRESS: return L"ZEL_DLGTYPE_PROGRESS";
        case ZEL_DLGTYPE_HIDEPROGRESS: return L"ZEL_DLGTYPE_HIDEPROGRESS";
        default: return L"unknown";
    }
}

// The pop-up and detail layouts are the two that show the message view and the action buttons. The
// progress layouts show the meter and the tips instead.
bool ActionLayout(int layout) {
    return layout == ZEL_DLGTYPE_POPUP || layout == ZEL_DLGTYPE_DETAIL;
}

}  // namespace

// m_views is filled in table order, which differs from the order the members are declared in. The
// highlight brush is created here and freed in the destructor.
CDialogView::CDialogView()
    : m_views{&m_messageView, &m_progressView, &m_supportView,
              &m_inkTankView, &m_buttonBar,    &m_tipView},
      m_highlight(CreateSolidBrush(kHighlightColor)) {}

CDialogView::~CDialogView() {
    if (m_highlight != nullptr) DeleteObject(m_highlight);
}

bool CDialogView::Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) {
    TraceScope scope(L"CDialogView::Initialize");
    m_dialog = dialog;
    m_modules = modules;
    m_names = names;
    // Initialization stops at the first sub-view that fails, which leaves the later sub-views
    // uninitialized and makes Initialize return false.
    for (CViewBase* view : m_views) {
        if (!view->Initialize(dialog, modules, names)) {
            TraceWrite(scope, L"Error : a sub-view could not be initialized\n");
            return false;
        }
    }
    // Tips stay on unless the printer's key opens and holds a DisplayTips value of 0. An empty key
    // name skips the registry.
    DWORD displayTips = 1;
    if (!names.printerKey.empty()) {
        RegistryKey key(HKEY_CURRENT_USER, names.printerKey, false, KEY_ALL_ACCESS);
        if (key.IsOpen()) displayTips = key.QueryDword(L"DisplayTips", 1);
    }
    TraceWrite(scope, L"DisplayTips = %lu\n", displayTips);
    m_tipView.SetTipsOn(displayTips != 0);
    m_progressView.SetBuyInk(m_buyInk, m_highlight);
    m_buttonBar.SetBuyInk(m_buyInk, m_highlight);

    RECT window;
    GetWindowRect(dialog, &window);
    // Only the width is kept from the template. The height starts as frame plus caption and grows
    // when ChangeDialogSize stacks the shown views.
    m_width = window.right - window.left;
    m_height = GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    // Layout 0 is none of the four layouts, so the first ChangeDialogType call with a valid layout
    // always applies it.
    m_layout = 0;
    m_buttonSet = kButtonsNone;
    m_subButton = 0;
    return true;
}

std::wstring CDialogView::Title() const {
    // The progress caption is the printer name, then the port. For example, printer P on port X
    // gives "P - X", and an empty printer name gives just "X".
    if (m_layout == ZEL_DLGTYPE_PROGRESS) {
        std::wstring title = m_names.printerName;
        if (!title.empty()) title += L" - ";
        return title + m_names.portName;
    }
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW returns a read-only pointer into the resource and the
    // string's length. That text need not be terminated, so the length bounds the copy.
    const int length =
        LoadStringW(m_modules.resources, kTitleString, reinterpret_cast<LPWSTR>(&text), 0);
    std::wstring title = length > 0 && text != nullptr
                             ? std::wstring(text, static_cast<size_t>(length))
                             : std::wstring();
    title += L" : ";
    // Other layouts read "<title> : <printer>" and fall back to the port when no printer name is
    // known.
    title += m_names.printerName.empty() ? m_names.portName : m_names.printerName;
    return title;
}

void CDialogView::TakeButtons(const CPrinterStatus& status) {
    TraceScope scope(L"CDialogView::TakeButtons");
    int buttonSet = status.Row().buttons;
    const int subButton = status.Row().buttons2;
    if (m_layout == ZEL_DLGTYPE_DETAIL) {
        // The detail window never asks to cancel or stop by itself; cancelling a job waiting
        // for a reset is offered only while the reset can be sent.
        if (buttonSet == kButtonsCloseOnly || buttonSet == kButtonsStopPrinting) {
            buttonSet = kButtonsNone;
        } else if (buttonSet == kButtonsCancelPrinting && status.CommandChannelReady()) {
            buttonSet = kButtonsNone;
        }
    }
    // Nothing is redrawn when neither the main nor the sub button changes, so repeated updates
    // with the same row cause no repaint and no focus move.
    if (buttonSet == m_buttonSet && subButton == m_subButton) return;
    TraceWrite(scope, L"Button Condition Change\n");
    m_buttonBar.ShowButtons(buttonSet, subButton);
    m_buttonSet = buttonSet;
    m_subButton = subButton;
    // Whether close is offered depends on the button set, so the system menu is refreshed after
    // each change.
    UpdateSystemMenu();
    // The keyboard follows the new buttons, so that Enter never lands on an action the user
    // did not see offered; only while the window has the keyboard already.
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(m_dialog, focus)) m_buttonBar.SetFocus();
}

int CDialogView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) {
    TraceScope scope(L"CDialogView::SetViewStatus");
    for (CViewBase* view : m_views) view->SetViewStatus(status, progress);
    const bool minimized = m_dialog != nullptr && IsIconic(m_dialog);
    // A minimized progress window shows its percentage in the taskbar caption instead. Any other
    // window takes buttons only when its layout has them.
    if (m_layout != ZEL_DLGTYPE_PROGRESS || !minimized) {
        if (ActionLayout(m_layout)) TakeButtons(status);
    } else if (progress.HasRecord() && progress.record.progressTotal != 0) {
        // The value is widened to 64 bits before multiplying by 100. For example, 3 of 8 pages
        // gives 300 / 8 = 37, shown as "(37%) " before the title.
        const uint64_t percent = static_cast<uint64_t>(progress.record.progressDone) * 100u /
                                 progress.record.progressTotal;
        const std::wstring caption = L"(" + std::to_wstring(percent) + L"%) " + Title();
        SetWindowTextW(m_dialog, caption.c_str());
    }
    TraceWrite(scope, L"CDialogView::SetViewStatus exit\n");
    return 1;
}

void CDialogView::UpdateSystemMenu() {
    HMENU menu = GetSystemMenu(m_dialog, FALSE);
    if (menu == nullptr) return;
    // Close is offered only in an action layout with no buttons on show, so a pending choice
    // cannot be dismissed from the title bar. Minimize is offered only outside the action layouts.
    const bool closeAllowed = ActionLayout(m_layout) && m_buttonSet == kButtonsNone;
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (closeAllowed ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, SC_MINIMIZE,
                   MF_BYCOMMAND | (ActionLayout(m_layout) ? MF_GRAYED : MF_ENABLED));
}

void CDialogView::ApplyLayout(int layout) {
    const bool progress = layout == ZEL_DLGTYPE_PROGRESS;
    const bool hidden = layout == ZEL_DLGTYPE_HIDEPROGRESS;
    const bool action = ActionLayout(layout);

    // In the hidden-progress layout, the progress, support, ink and tip views are shown but all
    // disabled. The progress layout enables the progress and tip views.
    m_messageView.SetClass(layout == ZEL_DLGTYPE_DETAIL ? kMessageClassDetail : kMessageClassPopup);
    m_messageView.Show(action);
    m_messageView.Enable(action);
    m_progressView.Show(!action);
    m_progressView.Enable(progress);
    m_supportView.Show(true);
    m_supportView.Enable(!hidden);
    // The ink band has no progress state of its own, so in the progress layout it is drawn as in
    // the pop-up layout.
    m_inkTankView.SetState(progress ? ZEL_DLGTYPE_POPUP : layout);
    m_inkTankView.Show(true);
    m_inkTankView.Enable(!hidden);
    m_buttonBar.SetState(layout);
    // The remembered button set is shown again on entering an action layout, because TakeButtons
    // sends buttons only when the set changes.
    if (action) m_buttonBar.ShowButtons(m_buttonSet, m_subButton);
    m_buttonBar.Show(action);
    m_buttonBar.Enable(action);
    m_tipView.Show(!action);
    m_tipView.Enable(progress);

    LONG style = GetWindowLongW(m_dialog, GWL_STYLE);
    const LONG wanted = action ? (style & ~WS_MINIMIZEBOX) : (style | WS_MINIMIZEBOX);
    // The style is written only when the minimize box must change, and SWP_FRAMECHANGED makes the
    // frame redraw with it.
    if (wanted != style) {
        SetWindowLongW(m_dialog, GWL_STYLE, wanted);
        SetWindowPos(m_dialog, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    UpdateSystemMenu();
}

int CDialogView::ChangeDialogType(int layout) {
    TraceScope scope(L"CDialogView::ChangeDialogType");
    const int previous = m_layout;
    // Asking for the same layout returns early and skips the caption, the sizing and bringing the
    // window forward. An out-of-range layout is likewise ignored, and m_layout stays as it was.
    if (layout == m_layout) return previous;
    if (layout < ZEL_DLGTYPE_POPUP || layout > ZEL_DLGTYPE_HIDEPROGRESS) return previous;
    m_layout = layout;
    // m_layout is set before Title is called, so the caption matches the new layout.
    SetWindowTextW(m_dialog, Title().c_str());
    // The close-only set is dropped on entering the detail layout, matching what TakeButtons does
    // for later updates in that layout.
    if (layout == ZEL_DLGTYPE_DETAIL && m_buttonSet == kButtonsCloseOnly) {
        m_buttonSet = kButtonsNone;
    }
    ApplyLayout(layout);
    TraceWrite(scope, L"Dialog type : %ls\n", LayoutName(layout));
    if (IsIconic(m_dialog)) {
        // Restoring shows the window; a hidden one stays hidden.
        const bool visible = IsWindowVisible(m_dialog) != FALSE;
        ShowWindow(m_dialog, SW_RESTORE);
        if (!visible) ShowWindow(m_dialog, SW_HIDE);
    }
    // The cartridge information dialog, open only beside the detail layout, comes with the
    // cartridge checks (InkInfoDialogWindow).
    if (HWND inkInfo = InkInfoDialogWindow(); inkInfo != nullptr && layout != ZEL_DLGTYPE_DETAIL) {
        SendMessageW(inkInfo, WM_CLOSE, 0, 0);
    }
    // Sizing comes after ApplyLayout because it stacks only the views that ApplyLayout has just
    // marked shown.
    ChangeDialogSize();
    BringToFront(layout);
    // The progress layout is shown without activation, so the keyboard focus is not moved to its
    // button bar.
    if (layout != ZEL_DLGTYPE_PROGRESS) m_buttonBar.SetFocus();
    return previous;
}

void CDialogView::ChangeDialogSize() {
    const int x = GetSystemMetrics(SM_CYDLGFRAME);
    int y = GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    for (CViewBase* view : m_views) {
        // Each shown view is placed directly below the previous one, and hidden views take no
        // space. For example, views 40, 120 and 30 high sit at top, top + 40 and top + 160.
        if (!view->IsShown()) continue;
        view->Move(x, y);
        int width = 0;
        int height = 0;
        view->GetSize(&width, &height);
        y += height;
    }
    // The bottom frame is added once, after the last view. The width stays as set in Initialize.
    m_height = y + GetSystemMetrics(SM_CYDLGFRAME);
    SetWindowPos(m_dialog, nullptr, 0, 0, m_width, m_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(m_dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int CDialogView::BringToFront(int layout) {
    // Nothing is shown while the view window is meant to be hidden, so callers may ask to bring it
    // forward at any time.
    if (!m_shown) return 0;
    if (layout == 0) layout = m_layout;
    switch (layout) {
        case ZEL_DLGTYPE_PROGRESS:
            // Above the other windows without taking the focus from the user's program.
            ShowWindow(m_dialog, SW_SHOWNOACTIVATE);
            // Setting topmost and then clearing it raises the window above the others once,
            // without leaving it always on top.
            SetWindowPos(m_dialog, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            SetWindowPos(m_dialog, HWND_NOTOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        case ZEL_DLGTYPE_HIDEPROGRESS: ShowWindow(m_dialog, SW_HIDE); break;
        default:
            // The action layouts are shown, raised and made the foreground window, so they take
            // the keyboard.
            SetWindowPos(m_dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            SetForegroundWindow(m_dialog);
            break;
    }
    return 1;
}

void CDialogView::ShowViewWindow(bool show) {
    // The hidden-progress layout stays hidden even when showing is asked for. m_shown still
    // records the request, so a later BringToFront acts on it.
    m_shown = show;
    if (!show) {
        ShowWindow(m_dialog, SW_HIDE);
    } else if (m_layout == ZEL_DLGTYPE_HIDEPROGRESS) {
        ShowWindow(m_dialog, SW_HIDE);
    } else {
        ShowWindow(m_dialog, m_layout == ZEL_DLGTYPE_PROGRESS ? SW_SHOWNOACTIVATE : SW_SHOW);
    }
}

void CDialogView::End() {
    for (CViewBase* view : m_views) view->End();
}

void CDialogView::OnDrawItem(UINT controlId, const DRAWITEMSTRUCT* draw) {
    for (CViewBase* view : m_views) view->OnDrawItem(controlId, draw);
}

void CDialogView::SetMessageControlState(UINT controlId, int state) {
    switch (controlId) {
        case 210:
        case 212:
        case 215:
        case 241:
        case 307:
        case 377:
        case 384: m_messageView.SetControlState(static_cast<int>(controlId), state); break;
        default: break;
    }
}

void CDialogView::SetProgressControlState(UINT controlId, int state) {
    switch (controlId) {
        case 300:
        case 301:
        case 302:
        case 304:
        case 305:
        case 306:
        case 308:
        case 309:
        case 310: m_progressView.SetControlState(static_cast<int>(controlId), state); break;
        default: break;
    }
}

void CDialogView::SetButtonBarControlState(UINT controlId, int state) {
    if (controlId == IDOK || controlId == 325) {
        m_buttonBar.SetControlState(static_cast<int>(controlId), state);
    }
}

void CDialogView::SetSupportAvailable(bool htmHandler, bool supportUrl) {
    m_supportView.SetAvailable(htmHandler, supportUrl);
}

void CDialogView::SetBuyInkOffered(bool offered) {
    m_buyInk = offered;
    // Both views that draw the buy-ink offer receive the flag together with the shared highlight
    // brush, which stays owned by this object.
    m_progressView.SetBuyInk(offered, m_highlight);
    m_buttonBar.SetBuyInk(offered, m_highlight);
}

void CDialogView::SetTipsOn(bool on) { m_tipView.SetTipsOn(on); }

void CDialogView::SetInkCount(int count) { m_inkTankView.SetInkCount(count); }

void CDialogView::ShowRemainingCount(int first, int second) {
    m_inkTankView.ShowRemainingCount(first, second);
}

bool CDialogView::ToggleTips() {
    TraceScope scope(L"CDialogView::ToggleTips");
    const bool on = m_tipView.ToggleTips();
    // Toggling tips changes the tip view's height, so the window is restacked before checking
    // whether it still fits.
    ChangeDialogSize();
    RECT window;
    if (GetWindowRect(m_dialog, &window)) {
        const int usable = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
        // The window is moved only when RaisedTop gives a new top for the resized height against
        // the usable screen height. Otherwise it stays where it is.
        if (const auto top = RaisedTop(window.top, window.bottom - window.top, usable)) {
            SetWindowPos(m_dialog, nullptr, window.left, *top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    TraceWrite(scope, L"DisplayTips = %d\n", on ? 1 : 0);
    return on;
}

}  // namespace zel
