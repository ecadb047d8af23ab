/*
 * Opens the printer for use and reads its DWORD printer data named by layout::kMonitorMaskValue; a
 * printer that cannot be opened counts as masked.
 */
#include "foundation/monitor_mask.h"

#include <windows.h>
#include <winspool.h>

#include "foundation/registry_layout.h"

namespace zel {

bool IsMonitorMasked(const std::wstring& printerName) {
    if (printerName.empty()) return false;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, &defaults)) return true;
    DWORD value = 0;
    DWORD type = 0;
    DWORD needed = 0;
    const DWORD status =
        GetPrinterDataW(printer, const_cast<wchar_t*>(layout::kMonitorMaskValue), &type,
                        reinterpret_cast<BYTE*>(&value), sizeof(value), &needed);
    ClosePrinter(printer);
    // A missing value, a read error, or data of any other size leaves monitoring unmasked.
    return status == ERROR_SUCCESS && needed == sizeof(value) && value == 1;
}

}  // namespace zel
