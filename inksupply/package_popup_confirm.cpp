/*
 * Shows a modal print-or-cancel question owned by the package pop-up. It takes every text from the
 * resource library, closes as cancelled if any text is missing, and maps the print button, the
 * cancel button and the window's close to IDOK or IDCANCEL.
 */
#include "inksupply/package_popup_confirm.h"

#include <string>

#include "foundation/driver_data_file.h"
#include "foundation/trace.h"
#include "inksupply/package_popup_frame.h"

namespace zel {

CConfirm::CConfirm(HINSTANCE resources, HWND owner)
    : CDialogBase(resources, owner, kConfirmTemplate), m_resources(resources) {}

INT_PTR CConfirm::DoModal() {
    TraceScope scope(L"CConfirm::DoModal");
    const INT_PTR result = RunModal();
    TraceWrite(scope, L"nRet = %d\n", static_cast<int>(result));
    return result;
}

INT_PTR CConfirm::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    HWND window = Window();
    switch (message) {
        case WM_INITDIALOG: {
            // Entry 0 sets the window title and the others set controls; the first missing text
            // stops the loop.
            const struct {
                int control;  // 0: the title
                UINT text;
            } texts[] = {{0, package_text::kTitle},
                         {confirm_control::kMessage, package_text::kConfirmMessage},
                         {confirm_control::kCancel, package_text::kConfirmCancel},
                         {confirm_control::kPrint, package_text::kConfirmPrint}};
            for (const auto& entry : texts) {
                const std::wstring text = LoadResourceString(m_resources, entry.text);
                if (text.empty()) {
                    // A missing text ends the dialog with IDCANCEL, so the caller prints nothing.
                    EndDialog(window, IDCANCEL);
                    // TRUE is still returned, because the dialog is already ending.
                    return TRUE;
                }
                if (entry.control == 0) {
                    SetWindowTextW(window, text.c_str());
                } else {
                    SetDlgItemTextW(window, entry.control, text.c_str());
                }
            }
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case confirm_control::kPrint:
                // Enter (IDOK) acts like the print button, and Esc (IDCANCEL) acts like cancel.
                case IDOK: EndDialog(window, IDOK); return TRUE;
                case confirm_control::kCancel:
                case IDCANCEL: EndDialog(window, IDCANCEL); return TRUE;
                // Other commands are left to the default handling.
                default: return FALSE;
            }
        case WM_CLOSE: EndDialog(window, IDCANCEL); return TRUE;
        default: return FALSE;
    }
}

}  // namespace zel
