// The wait dialog of the genuine-cartridge check (template 107): on screen while the printer is
// asked; the check runs on a worker thread so the dialog stays responsive.
#pragma once

#include <windows.h>

#include <string>

#include "cartridge/genuine_cartridge_check.h"

namespace zel {

class CTarselWaitDlg {
  public:
    CTarselWaitDlg(const std::wstring& printerName, const CartridgeCheckPrinter& printer,
                   HINSTANCE resources, HINSTANCE bitmaps);

    // Runs the check, with the dialog when interactive (directly when the dialog cannot be
    // made). 0 or a negative error.
    int DoModal(bool interactive);

    const CartridgeCheckResult& Result() const { return m_result; }
    const CartridgeCheckEntry (&Entries() const)[kCartridgeCheckEntryCount] { return m_entries; }

  private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static unsigned __stdcall CheckThread(void* self);
    // The status, the flags and the entries; the error code.
    int RunCheck(bool interactive);
    // Entries and the logo error; with an error, interactively, the warning.
    void DispError(HWND owner, const int32_t (&flags)[kCartridgeCheckEntryCount], bool interactive);

    std::wstring m_printerName;
    CartridgeCheckPrinter m_printer;
    HINSTANCE m_resources;
    HINSTANCE m_bitmaps;
    CartridgeCheckResult m_result{0, kCartridgeAnswerGoOn};
    CartridgeCheckEntry m_entries[kCartridgeCheckEntryCount] = {};
    int32_t m_flags[kCartridgeCheckEntryCount] = {};
    int m_error = 0;
    HANDLE m_thread = nullptr;
};

}  // namespace zel
