/*
 * Starts a new run of this program for each local or connected printer that uses a given driver,
 * in menu mode only. ExecuteInkOrderWithSameDrivers reads this program's own path, checks whether
 * the driver names a shop library that exists on disk, lists the matching printers through
 * PrintersOfDriver and hands each to SameDriverCommandLine and StartProgram. It returns false when
 * the mode is not served, the path cannot be read or the printer list fails, and true otherwise,
 * even when no printer matches.
 */
#include "inksupply/same_drivers.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/program_start.h"
#include "foundation/trace.h"
#include "inksupply/same_drivers_command.h"

namespace zel {
namespace {

constexpr wchar_t kMenuMode[] = L"MENU";

std::vector<SameDriverPrinter> PrintersOfDriver(const std::wstring& driverName, bool* listed) {
    std::vector<SameDriverPrinter> printers;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // This first call only asks for the buffer size; its failure for lack of space is expected,
    // and its result is ignored.
    EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    *listed = EnumPrintersW(flags, nullptr, 2, needed != 0 ? buffer.data() : nullptr, needed,
                            &needed, &count) != FALSE;
    if (!*listed) return printers;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (info[i].pDriverName == nullptr || info[i].pPrinterName == nullptr) continue;
        // Driver names are compared exactly, case included.
        if (driverName != info[i].pDriverName) continue;
        printers.push_back(
            {info[i].pPrinterName, info[i].pPortName != nullptr ? info[i].pPortName : L""});
    }
    return printers;
}

}  // namespace

bool ExecuteInkOrderWithSameDrivers(const std::wstring& driverName, const std::wstring& modelId,
                                    const std::wstring& mode) {
    TraceScope scope(L"ExecuteInkOrderWithSameDrivers");
    if (mode != kMenuMode) {
        TraceWrite(scope, L"mode = %ls : not served\n", mode.c_str());
        return false;
    }
    wchar_t program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A length of MAX_PATH means the path was cut, so it is refused just as a failure is.
    if (length == 0 || length >= MAX_PATH) {
        TraceWrite(scope, L"Error : the program's path\n");
        return false;
    }
    const std::wstring shopLibrary =
        GetPrivateRegStringByDriver(driverName, ZelDriverKey(driverName), L"SMRT_MERIDO");
    TraceWrite(scope, L"dll name = %ls\n", shopLibrary.c_str());
    // The shop library counts only when the driver's setting names it and that file exists.
    const bool smartForm = !shopLibrary.empty() && PathExists(shopLibrary);
    bool listed = false;
    const std::vector<SameDriverPrinter> printers = PrintersOfDriver(driverName, &listed);
    if (!listed) {
        TraceWrite(scope, L"Error : EnumPrinters %lu\n", GetLastError());
        return false;
    }
    // Each printer gets its own process, and the loop goes on whatever StartProgram returns.
    for (const SameDriverPrinter& printer : printers) {
        StartProgram(SameDriverCommandLine(program, smartForm, mode, printer, driverName, modelId));
    }
    return true;
}

}  // namespace zel
