/*
 * Looks up names for the tray entry from the spooler, from the driver's install data and from the
 * running process. DriverKeyValue sends the install-data lookups to the printer's data when a
 * printer is named, else to the driver's. SpoolerPrinterName opens the printer, queries the size
 * of its level-2 information, reads it, and closes the handle before returning.
 */
#include "prefs/tray_entry_names.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/registry_layout.h"
#include "foundation/text_compare.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// A value of the driver's key in the printer's install data, or the driver's without a printer.
std::wstring DriverKeyValue(const std::wstring& driverName, const std::wstring& printerName,
                            const wchar_t* valueName) {
    // An empty driver name gives an empty value, so a printer whose driver name cannot be found is
    // not a target.
    if (driverName.empty()) return std::wstring();
    const std::wstring key = ZelDriverKey(driverName);
    return printerName.empty() ? GetPrivateRegStringByDriver(driverName, key, valueName)
                               : GetPrivateRegString(printerName, key, valueName);
}

// The spooler's name of an open-able printer; nothing when it cannot be opened or read.
bool SpoolerPrinterName(const TraceScope& scope, const std::wstring& name, std::wstring* real) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr)) {
        TraceWrite(scope, L"Error OpenPrinter, LastError = %lu\n", GetLastError());
        return false;
    }
    DWORD needed = 0;
    // The first call only reports the size; a size of 0 counts as failure, and the buffer keeps at
    // least one byte so data() is usable.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed > 0 ? needed : 1);
    const bool read = needed > 0 && GetPrinterW(printer, 2, buffer.data(), needed, &needed);
    if (!read) TraceWrite(scope, L"Error GetPrinter, LastError = %lu\n", GetLastError());
    ClosePrinter(printer);
    if (!read) return false;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    *real = info->pPrinterName != nullptr ? info->pPrinterName : L"";
    return true;
}

}  // namespace

std::wstring GetRealFriendlyName(const std::wstring& name) {
    TraceScope scope(L"GetRealFriendlyName");
    std::wstring real;
    if (name.empty()) return real;
    if (SpoolerPrinterName(scope, name, &real)) return real;
    // A connected printer may be named "\\server\printer" by the caller.
    const size_t slash = name.rfind(L'\\');
    if (slash != std::wstring::npos && SpoolerPrinterName(scope, name.substr(slash + 1), &real)) {
        return real;
    }
    return std::wstring();
}

bool IsMyTargetPrinter(const std::wstring& printerName) {
    TraceScope scope(L"IsMyTargetPrinter");
    if (printerName.empty()) return false;
    const std::wstring driver = GetPrinterDriverName(printerName);
    const std::wstring depExe = DriverKeyValue(driver, printerName, layout::kDepExe);
    TraceWrite(scope, L"strDepexeName = %ls\n", depExe.c_str());
    if (depExe.empty()) {
        TraceWrite(scope, L"can't open resigtry. (V_RUN)\n");
        return false;
    }
    std::vector<wchar_t> module(MAX_PATH);
    DWORD length = 0;
    // A length equal to the buffer means the path was cut. The buffer doubles from MAX_PATH (260,
    // 520, … 33280) until it is no longer below 32768, and a length that still fills it counts as
    // failure.
    while ((length = GetModuleFileNameW(nullptr, module.data(),
                                        static_cast<DWORD>(module.size()))) == module.size() &&
           module.size() < 32768) {
        module.resize(module.size() * 2);
    }
    if (length == 0 || length == module.size()) {
        TraceWrite(scope, L"can't get module name.\n");
        return false;
    }
    // The full paths are compared, so the same file name in another folder does not match.
    if (!SameTextIgnoringCase(depExe, std::wstring(module.data(), length))) {
        TraceWrite(scope, L"can't match module name.\n");
        return false;
    }
    return true;
}

std::wstring GetIconPath(const std::wstring& driverName, const std::wstring& printerName) {
    TraceScope scope(L"GetIconPath");
    const std::wstring path = DriverKeyValue(driverName, printerName, layout::kTrayProgram);
    if (path.empty()) TraceWrite(scope, L"invalid V_ICON (GetIconPath)\n");
    return path;
}

std::wstring GetModelID(const std::wstring& driverName, const std::wstring& printerName) {
    TraceScope scope(L"GetModelID");
    const std::wstring model = DriverKeyValue(driverName, printerName, layout::kModelId);
    if (model.empty()) TraceWrite(scope, L"can't open registry. (V_MODELID)\n");
    return model;
}

// IsWow64Process is looked up at run time; a missing export or a failed call gives false.
bool IsWow64() {
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return false;
    const auto isWow64Process = reinterpret_cast<IsWow64ProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    BOOL emulated = FALSE;
    return isWow64Process != nullptr && isWow64Process(GetCurrentProcess(), &emulated) && emulated;
}

}  // namespace zel
