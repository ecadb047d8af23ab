// PrEntryIconDlg: the tray icon entry dialog of one printer, run modally in the caller's thread;
// its answer registers the icon for every logon or turns the icon off.
#include "api/base_info.h"
#include "api/export_boundary.h"
#include "api/exports.h"
#include "api/export_text.h"
#include "foundation/lookup_scope.h"
#include "foundation/outside_library.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"
#include "prefs/entry_icon_dialog.h"
#include "prefs/entry_icon_dlg_check.h"
#include "prefs/startup_entry.h"
#include "prefs/tray_icon_start.h"
#include "window/dialog_base.h"

namespace zel {
namespace {

// The dialog's libraries and its one-per-printer mutex, given back on every way out.
struct EntryDialogResources {
    // The resource library that becomes the process's resource instance.
    HMODULE resources = nullptr;
    // Stays null when the install data names no bitmap library.
    HMODULE bitmaps = nullptr;
    HANDLE mutex = nullptr;
    // The resource instance is reset before either library is freed, so it never points into an
    // unloaded module.
    ~EntryDialogResources() {
        // Not owned: the last handle's closing ends the mutex, and with it the dialog's mark.
        if (mutex != nullptr) CloseHandle(mutex);
        SetProcessResourceInstance(nullptr);
        if (bitmaps != nullptr) FreeLibrary(bitmaps);
        if (resources != nullptr) FreeLibrary(resources);
    }
};

int EntryIconDlg(const std::wstring& printerName, const std::wstring& driverName,
                 const std::wstring& portName, const std::wstring& modelId) {
    TraceScope scope(L"PrEntryIconDlg");
    // Declared first, so it is destroyed last, after the dialog and the key that may still use its
    // libraries.
    EntryDialogResources held;
    std::wstring userKey;
    {
        // The shared spooler look lasts only for the lookups, not for the modal dialog.
        LookupScope lookups;
        // Only -1 stops here; state 0 passes and the resource library load below decides.
        if (BaseInfo().SetPrinterInformation(printerName, driverName, portName, modelId, L"", L"") <
            0) {
            TraceWrite(scope, L"Error : no printer information\n");
            return -1;
        }
        const CBaseInfo& info = BaseInfo();
        held.resources = LoadOutsideLibrary(info.ResourceName());
        if (held.resources == nullptr) return -1;
        // The bitmap library is optional, but one that is named and fails to load ends the call.
        if (!info.BmpResName().empty()) {
            held.bitmaps = LoadOutsideLibrary(info.BmpResName());
            if (held.bitmaps == nullptr) return -1;
        }
        SetProcessResourceInstance(held.resources);
        // Copied out because the global holder can be refilled by any later fill.
        userKey = info.CurrentUserKey();
    }
    const RegistryKey printerKey(HKEY_CURRENT_USER, userKey, false,
                                 KEY_QUERY_VALUE | KEY_SET_VALUE);
    // An empty key path or a key that failed to open ends the call before any mutex is made.
    if (userKey.empty() || !printerKey.IsOpen()) return -1;
    // Null also when the dialog is already open for this printer.
    held.mutex = CreateEntryIconDlgMutex(printerName);
    if (held.mutex == nullptr) {
        TraceWrite(scope, L"Error CreateMutex(muiti execute error)\n");
        return -1;
    }
    WindowModules modules;
    modules.resources = held.resources;
    modules.bitmaps = held.bitmaps;
    CEntryIconDlg dialog(modules, nullptr);
    const INT_PTR answer = dialog.DoModal();
    // OK registers the startup entry and starts the tray program; Cancel turns the icon off in the
    // user key; any other answer changes nothing, and each returns 0.
    if (answer == IDOK) {
        RegStartupEntry(true, printerName, driverName, portName, modelId);
        StartTrayIconExe(true, printerName, driverName, portName, modelId);
    } else if (answer == IDCANCEL) {
        TraceWrite(scope, L"EntryDlg ID = Cancel\n");
        printerKey.SetDword(layout::kTrayIconEnable, 0);
    }
    return 0;
}

}  // namespace
}  // namespace zel

extern "C" int WINAPI PrEntryIconDlg(LPCWSTR lpszPrnName, LPCWSTR lpszDrvName, LPCWSTR lpszPortName,
                                     LPCWSTR lpszModelID) {
    return zel::AtExportBoundary(-1, [&] {
        return zel::EntryIconDlg(zel::ExportText(lpszPrnName), zel::ExportText(lpszDrvName),
                                 zel::ExportText(lpszPortName), zel::ExportText(lpszModelID));
    });
}
