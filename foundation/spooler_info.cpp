/*
 * Asks the spooler about printers and installed drivers and copies the answers into owned strings.
 * Each Ask function calls twice: first with no buffer to learn the size, then with a vector of
 * that size. What it needs is copied out before the vector is freed. The public Read functions
 * refuse empty names. They hand the Ask call to Remembered together with the LookupMemo member
 * that keeps that kind of answer. Any failure comes back as nullopt.
 */
#include "foundation/spooler_info.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "foundation/lookup_scope.h"

namespace zel {
namespace {

// The spooler's structures may hold null pointers, and building a wstring from null is undefined,
// so null becomes an empty string.
std::wstring Text(const wchar_t* text) { return text != nullptr ? text : L""; }

PrinterDriverInfo DriverInfoOf(const DRIVER_INFO_3W& info) {
    return PrinterDriverInfo{Text(info.pName), Text(info.pDriverPath), Text(info.pDataFile),
                             Text(info.pHelpFile)};
}

std::optional<PrinterDriverInfo> AskPrinterDriverInfo(const std::wstring& printerName) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, nullptr)) {
        return std::nullopt;
    }
    std::optional<PrinterDriverInfo> result;
    DWORD needed = 0;
    // Size query: with no buffer the call fails and sets needed, so its result is ignored. If
    // needed stays 0, result stays empty.
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    if (needed > 0) {
        std::vector<BYTE> buffer(needed);
        if (GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) {
            // The structure's strings point into buffer, so DriverInfoOf must copy them before
            // buffer goes out of scope.
            result = DriverInfoOf(*reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data()));
        }
    }
    // Reached on every path once OpenPrinterW succeeded, so the handle is never left open.
    ClosePrinter(printer);
    return result;
}

std::optional<PrinterInfo> AskPrinterInfo(const std::wstring& printerName) {
    HANDLE printer = nullptr;
    // Only use access is asked for, which is enough for reading level 2 information.
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, &defaults)) {
        return std::nullopt;
    }
    std::optional<PrinterInfo> result;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed > 0) {
        std::vector<BYTE> buffer(needed);
        if (GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
            const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
            result = PrinterInfo{Text(info->pDriverName), Text(info->pPrintProcessor),
                                 Text(info->pPortName), info->Attributes, info->Status};
        }
    }
    ClosePrinter(printer);
    return result;
}

std::optional<PrinterDriverInfo> AskInstalledDriverInfo(const std::wstring& driverName) {
    DWORD needed = 0;
    DWORD count = 0;
    // Null server and environment: the local machine's drivers for the current environment.
    EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
    // No drivers installed also leaves needed at 0, which answers nothing.
    if (needed == 0) return std::nullopt;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) {
        return std::nullopt;
    }
    const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        // Entries without a name are skipped, and the first exact match wins. For example, "Zel
        // Printer" does not match "zel printer".
        if (drivers[i].pName != nullptr && driverName == drivers[i].pName) {
            return DriverInfoOf(drivers[i]);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<PrinterDriverInfo> ReadPrinterDriverInfo(const std::wstring& printerName) {
    // An empty name is neither asked nor remembered.
    if (printerName.empty()) return std::nullopt;
    return Remembered(&LookupMemo::printerDrivers, printerName,
                      [&] { return AskPrinterDriverInfo(printerName); });
}

std::optional<PrinterInfo> ReadPrinterInfo(const std::wstring& printerName) {
    if (printerName.empty()) return std::nullopt;
    return Remembered(&LookupMemo::printers, printerName,
                      [&] { return AskPrinterInfo(printerName); });
}

std::optional<PrinterDriverInfo> ReadInstalledDriverInfo(const std::wstring& driverName) {
    if (driverName.empty()) return std::nullopt;
    return Remembered(&LookupMemo::installedDrivers, driverName,
                      [&] { return AskInstalledDriverInfo(driverName); });
}

}  // namespace zel
