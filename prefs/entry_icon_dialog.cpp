/*
 * Runs the tray icon entry dialog. WM_INITDIALOG fills the message text, attaches the picture
 * control and starts a one-second timer. Each tick swaps the picture between the on and off
 * bitmaps, and OK or Cancel stops the timer and ends the dialog with that button's identifier.
 */
#include "prefs/entry_icon_dialog.h"

#include <string>

namespace zel {

CEntryIconDlg::CEntryIconDlg(const WindowModules& modules, HWND owner)
    : CDialogBase(modules.resources, owner, kTemplateId), m_modules(modules) {}

void CEntryIconDlg::OnInitDialog() {
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW stores a pointer to the resource's own text, which is
    // not terminated; the returned length bounds the copy.
    const int length =
        LoadStringW(m_modules.resources, kMessageTextId, reinterpret_cast<LPWSTR>(&text), 0);
    if (length > 0 && text != nullptr) {
        SetDlgItemTextW(Window(), kMessageControl, std::wstring(text, length).c_str());
    }
    HWND picture = GetDlgItem(Window(), kPictureControl);
    if (picture != nullptr) m_picture.Attach(picture, m_modules, false);
    ShowFrame(kIconOnBitmap);
    // The picture control's own timer runs at its own pace; this animation turns once a second.
    SetTimer(Window(), kFrameTimer, kFrameIntervalMs, nullptr);
}

void CEntryIconDlg::ShowFrame(UINT bitmapId) {
    m_currentFrame = bitmapId;
    m_picture.SetBitmap(bitmapId);
}

INT_PTR CEntryIconDlg::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;  // focus to the default button
        case WM_TIMER:
            if (wParam != kFrameTimer) return FALSE;
            ShowFrame(m_currentFrame == kIconOnBitmap ? kIconOffBitmap : kIconOnBitmap);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                KillTimer(Window(), kFrameTimer);
                EndDialog(Window(), LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        // Stops the timer and detaches the picture also when the window goes away without OK or
        // Cancel.
        case WM_DESTROY:
            KillTimer(Window(), kFrameTimer);
            m_picture.Detach();
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace zel
