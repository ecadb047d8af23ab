/*
 * Tests and creates the per-printer mutex that marks an open entry dialog; the mutex is never
 * waited on, only opened or created by name.
 */
#include "prefs/entry_icon_dlg_check.h"

#include "foundation/trace.h"

namespace zel {

std::wstring EntryIconDlgMutexName(const std::wstring& printerName) {
    // A session's object name must not hold a backslash ("\\server\printer" would make no
    // mutex): it becomes a slash.
    std::wstring name = L"ENTRY_ICON_DLG_MUOBJNAME_" + printerName;
    for (wchar_t& c : name) {
        if (c == L'\\') c = L'/';
    }
    return name;
}

bool MultiEntryIconDlgCheck(const std::wstring& printerName) {
    TraceScope scope(L"CEntryIconDlg::MultiEntryIconDlgCheck");
    if (printerName.empty()) return false;
    const std::wstring name = EntryIconDlgMutexName(printerName);
    TraceWrite(scope, L"Mutex name = %ls\n", name.c_str());
    // SYNCHRONIZE is enough to open it by name; the handle is closed at once because only the
    // mutex's existence matters.
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

HANDLE CreateEntryIconDlgMutex(const std::wstring& printerName) {
    TraceScope scope(L"CEntryIconDlg::CreateMutex");
    if (printerName.empty() || MultiEntryIconDlgCheck(printerName)) return nullptr;
    const std::wstring name = EntryIconDlgMutexName(printerName);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return nullptr;
    // Another process created the same mutex between the check and this call, so its handle is
    // closed and null tells the caller not to open a dialog.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return nullptr;
    }
    return mutex;
}

}  // namespace zel
