/*
 * Gives the status window's sub-views their shared behaviour: remembering which template controls
 * they own, showing and enabling them from three layers of state, and moving them as one band. A
 * control is enabled or shown only when the view's flag, the state stored by SetControlState and
 * the view's WantedState all allow it. Initialize must run first, since every control is found
 * through the stored dialog handle; AdoptControls then fixes the controls that Enable, Show,
 * MoveBand and SetControlState act on.
 */
#include "window/view_base.h"

namespace zel {

CViewBase::~CViewBase() = default;

// The names are ignored here, and no control is touched until Enable or Show applies the flags.
bool CViewBase::Initialize(HWND dialog, const WindowModules& modules, const ViewNames&) {
    m_dialog = dialog;
    m_modules = modules;
    return true;
}

// Returns the previous flag and reapplies every owned control, even when the flag does not change.
bool CViewBase::Enable(bool flag) {
    const bool previous = m_enabled;
    m_enabled = flag;
    ApplyControls();
    return previous;
}

bool CViewBase::Show(bool flag) {
    const bool previous = m_shown;
    m_shown = flag;
    ApplyControls();
    return previous;
}

void CViewBase::MoveControl(HWND control, int dx, int dy) {
    if (control == nullptr || (dx == 0 && dy == 0)) return;
    RECT rect;
    GetWindowRect(control, &rect);
    // Screen coordinates are mapped into the dialog's client area, the space SetWindowPos takes
    // for a child window.
    MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(control, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CViewBase::SetControlState(int controlId, int state) {
    bool mine = false;
    // Only adopted controls take a state; for any other ID nothing is stored and false is
    // returned.
    for (int id : m_controls) mine = mine || id == controlId;
    if (!mine) return false;
    m_controlStates[controlId] = state;
    ApplyControl(controlId);
    return true;
}

RECT CViewBase::StackRectOf(HWND dialog, HWND control) {
    RECT rect{};
    if (control == nullptr) return rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    // The x shift also uses SM_CYDLGFRAME, matching the left edge MeasureBand gives the band.
    OffsetRect(&rect, GetSystemMetrics(SM_CYDLGFRAME),
               GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
    return rect;
}

void CViewBase::AdoptControls(std::initializer_list<int> ids) {
    for (int id : ids) {
        // IDs the template lacks are dropped, so later loops never look them up.
        if (Item(id) != nullptr) m_controls.push_back(id);
    }
}

int CViewBase::BandTopOf(int fromId) const {
    if (fromId != 0) return StackRectOf(m_dialog, Item(fromId)).top;
    return GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
}

void CViewBase::MeasureBand(int fromId, int toId) {
    RECT client;
    GetClientRect(m_dialog, &client);
    const int left = GetSystemMetrics(SM_CYDLGFRAME);
    const int top = GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    m_rect.left = left;
    m_rect.right = left + client.right;
    m_rect.top = BandTopOf(fromId);
    // With toId 0 the band runs to the client bottom; an end above the start is clamped, so the
    // height is never negative.
    m_rect.bottom = toId != 0 ? StackRectOf(m_dialog, Item(toId)).top : top + client.bottom;
    if (m_rect.bottom < m_rect.top) m_rect.bottom = m_rect.top;
    m_origin = POINT{m_rect.left, m_rect.top};
}

void CViewBase::HideMarker(int id) const {
    if (HWND marker = Item(id)) ShowWindow(marker, SW_HIDE);
}

int CViewBase::ControlState(int id) const {
    const auto found = m_controlStates.find(id);
    // A control with no stored state counts as enabled and shown.
    return found != m_controlStates.end() ? found->second : (kControlEnabled | kControlShown);
}

void CViewBase::ApplyControl(int id) const {
    HWND control = Item(id);
    if (control == nullptr) return;
    // The layers are combined with AND: a stored 0x3 and a wanted 0x2 give 0x2, shown but
    // disabled.
    const int state = ControlState(id) & WantedState(id);
    const bool enabled = m_enabled && (state & kControlEnabled) != 0;
    const bool shown = m_shown && (state & kControlShown) != 0;
    // A control that loses the focus while it goes away would leave the keyboard nowhere.
    if ((!enabled || !shown) && GetFocus() == control) {
        SendMessageW(m_dialog, WM_NEXTDLGCTL, 0, FALSE);
    }
    EnableWindow(control, enabled ? TRUE : FALSE);
    ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

void CViewBase::ApplyControls() const {
    for (int id : m_controls) ApplyControl(id);
}

// The shift is relative to m_origin, so a second call with the same point moves nothing.
void CViewBase::MoveBand(int x, int y) {
    const int dx = x - m_origin.x;
    const int dy = y - m_origin.y;
    for (int id : m_controls) MoveControl(Item(id), dx, dy);
    OffsetRect(&m_rect, dx, dy);
    m_origin = POINT{x, y};
}

void CViewBase::SetItemText(int id, const std::wstring& text) const {
    if (HWND control = Item(id)) SetWindowTextW(control, text.c_str());
}

std::wstring CViewBase::ItemText(int id) const {
    HWND control = Item(id);
    if (control == nullptr) return std::wstring();
    const int length = GetWindowTextLengthW(control);
    // The buffer holds the length plus the terminator; resize keeps only the characters
    // GetWindowTextW copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, &text[0], length + 1)));
    return text;
}

std::wstring CViewBase::String(UINT id) const {
    const wchar_t* text = nullptr;
    // A buffer size of zero makes LoadStringW return a pointer into the resource itself; that text
    // is not terminated, so the returned length bounds the copy.
    const int length = LoadStringW(m_modules.resources, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text != nullptr ? std::wstring(text, static_cast<size_t>(length))
                                         : std::wstring();
}

void CViewBase::DrawHighlightButton(const DRAWITEMSTRUCT* draw, HBRUSH brush, HFONT font) {
    if (draw == nullptr || draw->CtlType != ODT_BUTTON) return;
    RECT rect = draw->rcItem;
    const bool pressed = (draw->itemState & ODS_SELECTED) != 0;
    const bool disabled = (draw->itemState & ODS_DISABLED) != 0;
    FillRect(draw->hDC, &rect, disabled ? GetSysColorBrush(COLOR_BTNFACE) : brush);
    DrawEdge(draw->hDC, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    wchar_t caption[128] = {};
    GetWindowTextW(draw->hwndItem, caption, 128);
    // The previous font is restored afterwards only when one was selected here.
    HGDIOBJ oldFont = font != nullptr ? SelectObject(draw->hDC, font) : nullptr;
    SetBkMode(draw->hDC, TRANSPARENT);
    SetTextColor(draw->hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // A pressed button's caption shifts one pixel right and down, with its sunken edge.
    if (pressed) OffsetRect(&rect, 1, 1);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (draw->itemState & ODS_NOACCEL) format |= DT_HIDEPREFIX;
    DrawTextW(draw->hDC, caption, -1, &rect, format);
    if (oldFont != nullptr) SelectObject(draw->hDC, oldFont);
    if (draw->itemState & ODS_FOCUS) {
        RECT focus = draw->rcItem;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(draw->hDC, &focus);
    }
}

HFONT CViewBase::DialogFontVariant(int weight, int points) const {
    HFONT base = reinterpret_cast<HFONT>(SendMessageW(m_dialog, WM_GETFONT, 0, 0));
    LOGFONTW font{};
    if (base == nullptr || GetObjectW(base, sizeof(font), &font) == 0) {
        // Falls back to the stock GUI font when the dialog reports none.
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    }
    if (points != 0) {
        HDC dc = GetDC(m_dialog);
        // Points become a negative character height at the screen's vertical DPI: 9 points at 96
        // DPI give -12.
        font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(m_dialog, dc);
        font.lfWidth = 0;
    }
    font.lfWeight = weight;
    return CreateFontIndirectW(&font);
}

}  // namespace zel
