/*
 * Starts the ink monitor program for one ink after checks made in a fixed order. The mutex name
 * must be buildable, and no notice for that ink may be on screen. The ink's stored state must say
 * the notice is due, the install data must name the program, and the option text must be
 * buildable. The ink's "Popup" is updated only after a successful start, so a failed start leaves
 * the notice due for the next status.
 */
#include "inksupply/ink_monitor_launcher.h"

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/printer_lists.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"
#include "inksupply/ink_monitor_key.h"
#include "inksupply/ink_monitor_launch_rules.h"

namespace zel {
namespace {

constexpr wchar_t kInkMonitorName[] = L"INKMONITOR_NAME";

// Only tests that the mutex exists; the handle is closed at once, so this process never keeps it
// open.
bool NoticeOnScreen(const std::wstring& mutexName) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, mutexName.c_str());
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

// The window hands its key over; other callers have it looked up.
std::wstring PrinterKeyOf(const InkSupplyPrinter& printer) {
    if (!printer.printerKey.empty()) return printer.printerKey;
    bool network = false;
    bool created = false;
    std::wstring key;
    GetCurrentUserKey(printer.printerName, printer.portName, printer.modelId, &network, &key,
                      &created);
    return key;
}

}  // namespace

int LaunchInkMonitor(const InkSupplyPrinter& printer, const wchar_t* kind, int inkIndex) {
    TraceScope scope(L"CInkMonitor::InkMonitorExec");
    // A null kind becomes empty text. That passes the due check but fails the option-text step, so
    // the call returns 0 there.
    const std::wstring kindText = kind != nullptr ? kind : L"";
    const std::wstring mutexName = InkMonitorMutexName(printer.printerName, inkIndex);
    // The name is tested separately because an empty printer name still yields a non-empty mutex
    // name made of the index alone.
    if (printer.printerName.empty() || mutexName.empty()) return 0;
    if (NoticeOnScreen(mutexName)) {
        TraceWrite(scope, L"InkMonitor already running : %ls\n", mutexName.c_str());
        return 0;
    }
    // PrinterKeyOf may look the key up when the caller gave none; an empty result makes the due
    // check answer false.
    const std::wstring printerKey = PrinterKeyOf(printer);
    if (!CheckInkMonitorPopup(printerKey, kindText, inkIndex)) {
        TraceWrite(scope, L"No popup : kind = %ls, ink = %d\n", kindText.c_str(), inkIndex);
        return 0;
    }
    const std::wstring program =
        GetPrivateRegString(printer.printerName, ZelDriverKey(printer.driverName), kInkMonitorName);
    if (program.empty()) {
        TraceWrite(scope, L"Error : no INKMONITOR_NAME\n");
        return 0;
    }
    InkMonitorRequest request;
    request.printerName = printer.printerName;
    request.driverName = printer.driverName;
    request.portName = printer.portName;
    request.modelId = printer.modelId;
    request.kind = kindText;
    request.inkIndex = inkIndex;
    const std::optional<std::wstring> options = InkMonitorOptionText(request);
    if (!options) {
        TraceWrite(scope, L"Error : the options cannot be written\n");
        return 0;
    }
    if (!StartProgramWithParameterFile(program, *options)) {
        TraceWrite(scope, L"Error : the ink monitor did not start\n");
        return 0;
    }
    // The key is opened without being created, with set-value rights only. Recording "Popup" here
    // is what stops a repeat: after a low notice it holds 1, so only an empty notice can follow.
    RegistryKey ink(HKEY_CURRENT_USER, PopupInkKeyPath(printerKey, inkIndex), false, KEY_SET_VALUE);
    ink.SetDword(layout::kPopup, PopupAfterNotice(kindText));
    return 1;
}

void InkMonitorExec(const InkSupplyPrinter& printer, const wchar_t* kind, int inkIndex) {
    // The 0 or 1 answer is dropped.
    LaunchInkMonitor(printer, kind, inkIndex);
}

}  // namespace zel
