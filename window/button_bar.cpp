/*
 * Runs the status window's button band. Initialize adopts the band's buttons, sets the buy-ink
 * caption and bold font, and measures the band between two marker controls. SetState, ShowButtons
 * and SetBuyInk record what the controller wants, and each then reapplies the affected controls
 * through WantedState. Buttons are shown and enabled only in the pop-up and detail layouts, and
 * SetFocus picks the first visible button in an order that depends on the layout.
 */
#include "window/button_bar.h"

#include "window/dialog_types.h"

namespace zel {
namespace {

// These are control IDs of the band. kBandStart and kBandEnd bound the area the band measures.
constexpr int kMainButton = IDOK;
constexpr int kSubButton = 325;
constexpr int kBuyInk = 388;
constexpr int kPrintQueue = 410;
constexpr int kBandStart = 381;
constexpr int kBandEnd = 379;
constexpr UINT kBuyInkCaption = 31299;

}  // namespace

// The bold font made in Initialize belongs to the bar and is deleted with it.
CButtonBar::~CButtonBar() {
    if (m_buyInkFont != nullptr) DeleteObject(m_buyInkFont);
}

bool CButtonBar::Initialize(HWND dialog, const WindowModules& modules, const ViewNames& names) {
    CViewBase::Initialize(dialog, modules, names);
    AdoptControls({kPrintQueue, kBuyInk, kSubButton, kMainButton});
    // The main button and both band markers must exist; the other buttons may be missing.
    if (Item(kMainButton) == nullptr || Item(kBandStart) == nullptr || Item(kBandEnd) == nullptr) {
        return false;
    }
    if (HWND buyInk = Item(kBuyInk)) {
        const std::wstring caption = String(kBuyInkCaption);
        if (!caption.empty()) SetWindowTextW(buyInk, caption.c_str());
        // The bold font is created only when a buy-ink button exists, and it is used for both its
        // caption and its owner drawing.
        m_buyInkFont = DialogFontVariant(FW_BOLD, 0);
        SendMessageW(buyInk, WM_SETFONT, reinterpret_cast<WPARAM>(m_buyInkFont), FALSE);
    }
    MeasureBand(kBandStart, kBandEnd);
    HideMarker(kBandEnd);
    return true;
}

void CButtonBar::GetSize(int* width, int* height) const {
    if (width != nullptr) *width = m_rect.right - m_rect.left;
    if (height != nullptr) *height = m_rect.bottom - m_rect.top;
}

void CButtonBar::Move(int x, int y) { MoveBand(x, y); }

void CButtonBar::SetState(int layout) {
    // An unchanged layout reapplies nothing.
    if (layout == m_state) return;
    m_state = layout;
    ApplyControls();
}

void CButtonBar::ShowButtons(int buttonSet, int subButton) {
    // An ID of 0 or less, or one with no string, makes that button unavailable, and its old
    // caption stays in place.
    const std::wstring main = buttonSet > 0 ? String(static_cast<UINT>(buttonSet)) : L"";
    const std::wstring sub = subButton > 0 ? String(static_cast<UINT>(subButton)) : L"";
    m_mainAvailable = !main.empty();
    m_subAvailable = !sub.empty();
    if (m_mainAvailable) SetItemText(kMainButton, main);
    if (m_subAvailable) SetItemText(kSubButton, sub);
    ApplyControl(kMainButton);
    ApplyControl(kSubButton);
}

void CButtonBar::SetBuyInk(bool offered, HBRUSH highlight) {
    m_buyInk = offered;
    m_highlight = highlight;
    ApplyControl(kBuyInk);
}

int CButtonBar::WantedState(int controlId) const {
    constexpr int kOn = kControlEnabled | kControlShown;
    // Outside the pop-up and detail layouts every control gets 0, hidden and disabled. Inside them
    // the print queue button is always on.
    if (m_state != ZEL_DLGTYPE_POPUP && m_state != ZEL_DLGTYPE_DETAIL) return 0;
    switch (controlId) {
        case kMainButton: return m_mainAvailable ? kOn : 0;
        case kSubButton: return m_subAvailable ? kOn : 0;
        case kBuyInk: return m_buyInk ? kOn : 0;
        default: return kOn;
    }
}

bool CButtonBar::Visible(int controlId) const {
    HWND control = Item(controlId);
    // Checks the WS_VISIBLE style bit rather than IsWindowVisible, so a button counts as visible
    // even while the dialog itself is hidden.
    return control != nullptr && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0 &&
           IsWindowEnabled(control);
}

bool CButtonBar::SetFocus() {
    // The pop-up offers the status's own action first (the sub button, as "Resume"), the detail
    // layout the main button; either falls back to the other.
    const int order[2][2] = {{kSubButton, kMainButton}, {kMainButton, kSubButton}};
    if (m_state != ZEL_DLGTYPE_POPUP && m_state != ZEL_DLGTYPE_DETAIL) return false;
    for (int id : order[m_state == ZEL_DLGTYPE_POPUP ? 0 : 1]) {
        if (!Visible(id)) continue;
        // With lParam TRUE, WM_NEXTDLGCTL takes wParam as the control's handle and moves the
        // dialog's focus there.
        SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE);
        return true;
    }
    return false;
}

void CButtonBar::OnDrawItem(UINT controlId, const DRAWITEMSTRUCT* draw) {
    if (controlId == kBuyInk) DrawHighlightButton(draw, m_highlight, m_buyInkFont);
}

}  // namespace zel
