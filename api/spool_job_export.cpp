// PrDisplaySpoolJob: the driver's programs open a printer's queue window through the library.
#include <windows.h>

#include <string>

#include "api/export_boundary.h"
#include "api/exports.h"
#include "foundation/registry_redirect.h"
#include "foundation/shell_actions.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// Answer for an absent or empty printer name, and also the boundary's answer when the call ends in
// an exception.
constexpr DWORD kNoPrinterName = 0xFFFFFFFF;

DWORD DisplaySpoolJob(LPCWSTR printerName, HWND owner) {
    TraceScope scope(L"PrDisplaySpoolJob");
    const std::wstring name = printerName != nullptr ? printerName : L"";
    // The redirect is chosen by the printer's name and is let go on return, on the empty-name path
    // too.
    RegistryRedirectScope redirect(kRedirectByPrinter, name);
    if (name.empty()) return kNoPrinterName;
    const bool opened = CurrentShellActions().OpenPrinterQueue(owner, name);
    TraceWrite(scope, L"%ls : queue window %ls\n", name.c_str(),
               opened ? L"opened" : L"not opened");
    // Answers 0 whether or not the queue window opened; only the trace tells the two apart.
    return 0;
}

}  // namespace
}  // namespace zel

extern "C" DWORD WINAPI PrDisplaySpoolJob(LPCWSTR lpszPrnName, HWND hWnd) {
    return zel::AtExportBoundary(DWORD{0xFFFFFFFF},
                                 [&] { return zel::DisplaySpoolJob(lpszPrnName, hWnd); });
}
