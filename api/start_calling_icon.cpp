/*
 * Lists the spooler's printers and runs the install steps on each one whose driver matches, which
 * IsMyTargetPrinter accepts and which matches the target name when one is given. The steps are
 * CreateDefaultRegistry, the tray-icon read, the Run-key entry, CheckInkOrderReg and ExecuteIcon,
 * in that order. The target name and a missing model are settled before the walk.
 */
#include "api/start_calling_icon.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "api/default_registry.h"
#include "foundation/printer_lists.h"
#include "foundation/trace.h"
#include "inksupply/ink_order_settings.h"
#include "prefs/printer_name_split.h"
#include "prefs/startup_entry.h"
#include "prefs/tray_entry_names.h"
#include "prefs/tray_icon_start.h"

namespace zel {
namespace {

struct SpoolerPrinter {
    std::wstring name;
    std::wstring driver;
    std::wstring port;
};

// The local and connected printers, as level 2 lists them.
std::vector<SpoolerPrinter> LocalAndConnectedPrinters() {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // The first call only sizes: with no buffer it reports the bytes needed, and zero bytes means
    // no printers.
    EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<SpoolerPrinter> printers;
    if (needed == 0) return printers;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) return printers;
    // The buffer holds count records whose string pointers point into the same buffer, so each
    // string is copied before the buffer goes.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        SpoolerPrinter printer;
        if (info[i].pPrinterName != nullptr) printer.name = info[i].pPrinterName;
        if (info[i].pDriverName != nullptr) printer.driver = info[i].pDriverName;
        if (info[i].pPortName != nullptr) printer.port = info[i].pPortName;
        printers.push_back(printer);
    }
    return printers;
}

// Ordinal comparison ignoring case over the full lengths: "Abc" equals "aBC", but "Ab" never
// equals "Abc".
bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

int StartCallingIcon(const std::wstring& printerOption, const std::wstring& driverName,
                     const std::wstring& modelId) {
    TraceScope scope(L"StartCallingIcon");
    std::wstring target;
    if (!printerOption.empty()) {
        TraceWrite(scope, L"option printer name is \"%ls\"\n", printerOption.c_str());
        const std::wstring cut = SplitPrinterFriendlyName(printerOption);
        // The real name found for the option wins; the split name is used only when none is found.
        target = GetRealFriendlyName(printerOption);
        if (target.empty()) target = cut;
        TraceWrite(scope, L"target printer name is \"%ls\"\n", target.c_str());
    }
    std::wstring model = modelId;
    if (model.empty()) {
        model = GetModelID(driverName, target);
        // Without a model the call ends with 0 before any printer is touched.
        if (model.empty()) {
            TraceWrite(scope, L"invalid /M parameter.\n");
            return 0;
        }
    }
    for (const SpoolerPrinter& printer : LocalAndConnectedPrinters()) {
        if (!SameText(printer.driver, driverName)) {
            TraceWrite(scope, L"invalid my target driver. (drvname:%ls)\n", printer.driver.c_str());
            continue;
        }
        if (!IsMyTargetPrinter(printer.name)) {
            TraceWrite(scope, L"invalid my target printer. (drvname:%ls)\n",
                       printer.driver.c_str());
            continue;
        }
        // With no target every accepted printer runs; otherwise only printers whose names equal
        // the target, ignoring case.
        const bool execute = target.empty() || SameText(printer.name, target);
        TraceWrite(scope, L"Execute is %d\n", execute ? 1 : 0);
        if (!execute) continue;
        CreateDefaultRegistry(printer.name, driverName, model, printer.port);
        DWORD trayIconEnable = 0;
        // A failed read ends the whole call with 0 and leaves later printers unvisited, after
        // CreateDefaultRegistry has already run for this one.
        if (!GetTrayIconInfo(printer.name, &trayIconEnable)) {
            TraceWrite(scope, L"faild get trayicon info. \n");
            return 0;
        }
        RegStartupEntryForIconInstall(true, printer.name, driverName, printer.port, model);
        CheckInkOrderReg(driverName);
        ExecuteIcon(printer.name, driverName, model, trayIconEnable != 0);
    }
    // 1 also when no printer matched.
    return 1;
}

}  // namespace zel
