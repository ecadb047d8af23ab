/*
 * Runs the wait dialog shown between the two sides of a double-sided job. OnInitDialog places the
 * dialog at its owner's corner, greys Close, shows the resource text and a picture, and tells the
 * owner the dialog is up; it ends at once with 1 unless both the stored and the reported wait
 * reason are the second-side one. The go-on button ends with 1. Cancel asks the meter to cancel
 * the job and waits for its report, and the meter's status, wait or error messages end with 2.
 * Every end through EndWith withdraws the notice given to the owner before the base ends the
 * dialog.
 */
#include <richedit.h>

#include "cartridge/job_wait_dialog.h"
#include "cartridge/warning_style.h"
#include "foundation/trace.h"
#include "window/status_window_messages.h"

namespace zel {
namespace {

constexpr WORD kDoubleSidesTemplate = 105;
constexpr int kCancelJobButton = 308;
constexpr int kGoOnButton = 309;
constexpr int kTextControl = 390;
constexpr int kPictureControl = 391;
constexpr int kRightToLeftText = 3999;
constexpr UINT kTextString = 4000;
constexpr WORD kPicture = 30500;
constexpr int kRightToLeftTop = 150;
// The reason the printing side is given when the user cancels the job here (FFFF0000).
constexpr DWORD kDoubleSidedCancelCode = 0xFFFF0000u;

// Covers the Hebrew through Arabic Extended blocks plus the FB1D–FDFF and FE70–FEFF presentation
// forms. Surrogate halves never match, so characters outside the BMP count as left-to-right.
bool IsRightToLeft(wchar_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

// One right-to-left code unit anywhere is enough; an empty text answers false.
bool HasRightToLeftText(const std::wstring& text) {
    for (wchar_t c : text) {
        if (IsRightToLeft(c)) return true;
    }
    return false;
}

CDoubleSidesDlg::CDoubleSidesDlg(const WindowModules& modules, HWND owner)
    : CJobWaitDialog(modules, owner, kDoubleSidesTemplate) {
    // The RichEdit window class that JudgeRtlRightReading creates comes from this library, so it
    // is loaded before the dialog exists. If the load fails, m_richEdit stays null,
    // CreateWindowExW can then fail, and the plain text control is kept.
    m_richEdit = LoadLibraryW(L"RichEd32.Dll");
}

CDoubleSidesDlg::~CDoubleSidesDlg() {
    if (m_picture != nullptr) DeleteObject(m_picture);
    // The window goes before the library that drives it.
    if (Window() != nullptr && IsWindow(Window())) DestroyWindow(Window());
    if (m_richEdit != nullptr) FreeLibrary(m_richEdit);
}

bool CDoubleSidesDlg::OnInitDialog() {
    TraceScope scope(L"CDoubleSidesDlg::OnInitDialog");
    if (!CJobWaitDialog::OnInitDialog()) return false;
    PlaceAtOwner();
    // From here on, moves of this dialog are passed on to a hidden owner in WindowProc.
    m_placed = true;
    HMENU systemMenu = GetSystemMenu(Window(), FALSE);
    // With Close greyed, the user answers only through the go-on or cancel button.
    if (systemMenu != nullptr) EnableMenuItem(systemMenu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // Must run before SetText: it may switch m_textWindow to the rich edit that SetText then
    // fills.
    JudgeRtlRightReading();
    SetText();

    // The dialog is only for the wait before the second side. Both the reason stored on the dialog
    // and the one the meter reports now must be kWaitReasonDoubleSidedSecond. Otherwise the dialog
    // ends with 1 (go on) before the picture, the owner notice or the focus are set.
    DWORD reported = 0;
    m_meter->GetWaitReason(&reported);
    if (m_waitReason != kWaitReasonDoubleSidedSecond || reported != kWaitReasonDoubleSidedSecond) {
        TraceWrite(scope, L"reason 0x%08x (meter 0x%08x): go on\n",
                   static_cast<unsigned>(m_waitReason), static_cast<unsigned>(reported));
        EndWith(1);
        return false;
    }
    // A bitmap that does not load leaves the picture control empty; the dialog still runs.
    m_picture =
        static_cast<HBITMAP>(LoadImageW(m_modules.PictureModule(), MAKEINTRESOURCEW(kPicture),
                                        IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (m_picture != nullptr) {
        SendDlgItemMessageW(Window(), kPictureControl, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(m_picture));
    }
    // The owner is given this dialog's handle, and m_toldOwner records that. EndWith later sends
    // the matching WM_USERWAITDLG with 0.
    if (m_owner != nullptr) {
        SendMessageW(m_owner, WM_USERWAITDLG, 0, reinterpret_cast<LPARAM>(Window()));
        m_toldOwner = true;
    }
    SetFocus(GetDlgItem(Window(), kGoOnButton));
    return false;
}

// Puts the dialog's top-left at the owner's top-left, then pulls it back to fit the full-screen
// area plus one caption height. Example: an owner at x 1800, a dialog 400 wide and a screen width
// of 1920 give x 1520. A dialog wider than the screen gets a negative x, clamped to 0. Nothing
// moves without an owner or when either rectangle cannot be read.
void CDoubleSidesDlg::PlaceAtOwner() {
    RECT owner{};
    RECT self{};
    if (m_owner == nullptr || !GetWindowRect(m_owner, &owner) || !GetWindowRect(Window(), &self)) {
        return;
    }
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    int x = owner.left;
    int y = owner.top;
    if (x + width > screenWidth) x = screenWidth - width;
    if (y + height > screenHeight) y = screenHeight - height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Raising to topmost and lowering back brings the dialog above other windows without leaving
    // it always on top.
    SetWindowPos(Window(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
    SetWindowPos(Window(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Runs when the dialog has RTL reading order or its text holds right-to-left characters. It lays a
// right-aligned RichEdit of the text control's size over the original, centred horizontally at
// kRightToLeftTop, with the same font and default character format, and hides the original.
// m_textWindow names whichever control carries the text; it stays the original when creation
// fails.
void CDoubleSidesDlg::JudgeRtlRightReading() {
    HWND text = GetDlgItem(Window(), kTextControl);
    m_textWindow = text;
    const bool rightToLeft = (GetWindowLongPtrW(Window(), GWL_EXSTYLE) & WS_EX_RTLREADING) != 0 ||
                             HasRightToLeftText(ReadStyleString(m_modules.resources, kTextString));
    if (!rightToLeft || text == nullptr) return;
    RECT rect{};
    GetWindowRect(text, &rect);
    RECT client{};
    GetClientRect(Window(), &client);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const LONG_PTR style = GetWindowLongPtrW(text, GWL_STYLE);
    HWND created =
        CreateWindowExW(WS_EX_RTLREADING | WS_EX_RIGHT, L"RichEdit", L"DbSideRichEditWnd",
                        static_cast<DWORD>(style) | WS_CHILD | WS_VISIBLE | ES_RIGHT,
                        (client.right - width) / 2, kRightToLeftTop, width, height, Window(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRightToLeftText)),
                        GetModuleHandleW(nullptr), nullptr);
    if (created == nullptr) return;
    SendMessageW(created, WM_SETFONT, SendMessageW(text, WM_GETFONT, 0, 0), FALSE);
    CHARFORMATW format{};
    format.cbSize = sizeof(format);
    SendMessageW(text, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    SendMessageW(created, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
    ShowWindow(text, SW_HIDE);
    m_textWindow = created;
}

// Sends the text as UTF-16 (code page 1200) through EM_SETTEXTEX. When that message answers 0, as
// a control that does not handle it does, SetWindowTextW sets the text instead.
void CDoubleSidesDlg::SetText() {
    if (m_textWindow == nullptr) return;
    const std::wstring text = ReadStyleString(m_modules.resources, kTextString);
    SETTEXTEX how{};
    how.flags = ST_DEFAULT;
    how.codepage = 1200;
    if (SendMessageW(m_textWindow, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how),
                     reinterpret_cast<LPARAM>(text.c_str())) == 0) {
        SetWindowTextW(m_textWindow, text.c_str());
    }
    // The background is painted with the button face colour so the text blends with the dialog.
    SendMessageW(m_textWindow, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
    LONG_PTR style = GetWindowLongPtrW(m_textWindow, GWL_STYLE);
    LONG_PTR extended = GetWindowLongPtrW(m_textWindow, GWL_EXSTYLE);
    // A border and sunken edge are given only when the control scrolls, so unscrolled text looks
    // like a label. SWP_FRAMECHANGED below makes the changed frame styles take effect.
    if ((style & WS_VSCROLL) != 0) {
        style |= WS_BORDER;
        extended |= WS_EX_CLIENTEDGE;
    } else {
        style &= ~static_cast<LONG_PTR>(WS_BORDER);
        extended &= ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE);
    }
    SetWindowLongPtrW(m_textWindow, GWL_STYLE, style);
    SetWindowLongPtrW(m_textWindow, GWL_EXSTYLE, extended);
    SetWindowPos(m_textWindow, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CDoubleSidesDlg::EndWith(int result) {
    if (m_toldOwner) {
        SendMessageW(m_owner, WM_USERWAITDLG, 0, 0);
        // Cleared so that a second EndWith does not send the withdrawal twice.
        m_toldOwner = false;
    }
    CJobWaitDialog::EndWith(result);
}

// Both buttons are disabled first, so a second click cannot end the dialog or cancel the job again
// while the meter works.
void CDoubleSidesDlg::OnCommand(UINT id) {
    if (id != kGoOnButton && id != kCancelJobButton) return;
    EnableWindow(GetDlgItem(Window(), kGoOnButton), FALSE);
    EnableWindow(GetDlgItem(Window(), kCancelJobButton), FALSE);
    if (id == kGoOnButton) {
        EndWith(1);
        return;
    }
    // The meter reports once the job is gone; the dialog ends then.
    m_meter->CancelJob(m_jobId, kDoubleSidedCancelCode);
}

// A status report from the meter ends the dialog with 2.
void CDoubleSidesDlg::OnProgressIFStatus() { EndWith(2); }

// The wait notification is posted on to the owner with its parameters unchanged, so the owner
// handles it from its own queue; the dialog then ends with 2.
void CDoubleSidesDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam) {
    if (m_owner != nullptr) PostMessageW(m_owner, WM_PROGRESSIF_WAIT, wParam, lParam);
    EndWith(2);
}

INT_PTR CDoubleSidesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USERWAITDLGERROR) {
        EndWith(2);
        return TRUE;
    }
    // Only the user's moves take the hidden window along: the dialog's own placing (centred by
    // the base, then put at the window's corner) would otherwise move the window before the
    // dialog reads where it is.
    if (message == WM_MOVE && m_placed && m_owner != nullptr && !IsWindowVisible(m_owner)) {
        RECT self{};
        GetWindowRect(Window(), &self);
        // The hidden owner's top-left follows the dialog's new position without resizing or
        // activating it.
        SetWindowPos(m_owner, nullptr, self.left, self.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return FALSE;
    }
    return CJobWaitDialog::WindowProc(message, wParam, lParam);
}

}  // namespace zel
