/*
 * Shows a status's troubleshooting text in a modal dialog. The text is read from a raw resource,
 * decoded from UTF-8 and given CR LF line ends before it fills the dialog's text box. OK or Cancel
 * closes the dialog with that button's ID.
 */
#include "window/trouble_dialog.h"

#include "foundation/text_convert.h"

namespace zel {

std::wstring LoadTroubleHelpText(HINSTANCE resources, int resourceId) {
    if (resources == nullptr || resourceId <= 0) return std::wstring();
    // Resource type 10 is RT_RCDATA, raw bytes.
    HRSRC found = FindResourceW(resources, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));
    if (found == nullptr) return std::wstring();
    const DWORD size = SizeofResource(resources, found);
    HGLOBAL loaded = LoadResource(resources, found);
    const char* bytes =
        loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr || size == 0) return std::wstring();
    DWORD length = 0;
    while (length < size && bytes[length] != '\0') ++length;
    const std::wstring text = FromUtf8(std::string(bytes, length));
    std::wstring shown;
    shown.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed already preceded by a carriage return is kept as it is: "a\nb\r\nc" becomes
        // "a\r\nb\r\nc".
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) shown += L'\r';
        shown += text[i];
    }
    return shown;
}

CTroubleDialog::CTroubleDialog(HINSTANCE resources, HWND owner, int helpResourceId)
    : CDialogBase(resources, owner, kTroubleDialogTemplate), m_helpResourceId(helpResourceId) {}

INT_PTR CTroubleDialog::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            const std::wstring text = LoadTroubleHelpText(Resources(), m_helpResourceId);
            SetDlgItemTextW(Window(), kTroubleTextControl, text.c_str());
            // The reader starts at the top without the whole text selected.
            SendDlgItemMessageW(Window(), kTroubleTextControl, EM_SETSEL, 0, 0);
            SetFocus(GetDlgItem(Window(), IDOK));
            // FALSE because the focus was already set here.
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(Window(), LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default: return FALSE;
    }
}

}  // namespace zel
