// PrDocumentProperties: the printer's document properties dialog, at most one per printer.
#include "api/export_boundary.h"
#include "api/exports.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "prefs/document_properties.h"
#include "prefs/tray_entry_names.h"

namespace zel {
namespace {

bool DocumentProperties(const std::wstring& printerName) {
    TraceScope scope(L"PrDocumentProperties");
    // The redirection covers the whole call, dialog included, and ends on every return.
    RegistryRedirectScope redirect(kRedirectByPrinter, printerName);
    // Named after the printer, so a second call for the same printer, here or in another process,
    // opens the same mutex.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, DocumentPropertiesMutexName(printerName).c_str());
    if (mutex == nullptr) {
        TraceWrite(scope, L"Error CreateMutex, LastError = %lu\n", GetLastError());
        return false;
    }
    // The handle to the existing mutex is closed and nothing is shown.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        TraceWrite(scope, L"the dialog is open already\n");
        CloseHandle(mutex);
        return false;
    }
    // An empty name or a printer this program does not serve returns false before the dialog; the
    // mutex is held until the dialog returns.
    const bool shown = !printerName.empty() && IsMyTargetPrinter(printerName) &&
                       ShowDocumentProperties(printerName);
    CloseHandle(mutex);
    return shown;
}

}  // namespace
}  // namespace zel

extern "C" BOOL WINAPI PrDocumentProperties(LPCWSTR lpszPrnName) {
    return zel::AtExportBoundary(FALSE, [&] {
        return zel::DocumentProperties(lpszPrnName != nullptr ? std::wstring(lpszPrnName)
                                                              : std::wstring())
                   ? TRUE
                   : FALSE;
    });
}
