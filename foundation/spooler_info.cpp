#include "foundation/spooler_info.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace zel {
namespace {

std::wstring Text(const wchar_t* text) { return text != nullptr ? text : L""; }

}  // namespace

std::optional<PrinterDriverInfo> ReadPrinterDriverInfo(const std::wstring& printerName) {
    if (printerName.empty()) return std::nullopt;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, nullptr)) {
        return std::nullopt;
    }
    std::optional<PrinterDriverInfo> result;
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    if (needed > 0) {
        std::vector<BYTE> buffer(needed);
        if (GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) {
            const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
            result = PrinterDriverInfo{Text(info->pName), Text(info->pDriverPath),
                                       Text(info->pDataFile), Text(info->pHelpFile)};
        }
    }
    ClosePrinter(printer);
    return result;
}

std::optional<PrinterInfo> ReadPrinterInfo(const std::wstring& printerName) {
    if (printerName.empty()) return std::nullopt;
    HANDLE printer = nullptr;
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

}  // namespace zel
