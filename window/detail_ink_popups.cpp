// The status window's part in the ink supply: after each status it lets the ink-order notice
// decide, and it keeps the ink monitor's per-ink state under the printer's key and starts the
// monitor for an ink that ran low or out.
#include <cstdio>

#include "foundation/registry_key.h"
#include "foundation/trace.h"
#include "inksupply/ink_monitor_key.h"
#include "window/detail.h"
#include "window/ink_monitor_rules.h"

namespace zel {
namespace {

constexpr DWORD kFullLevel = 100;

}  // namespace

InkSupplyPrinter CDetail::InkPrinter() const {
    InkSupplyPrinter printer;
    printer.printerName = m_printerName;
    printer.driverName = m_driverName;
    printer.portName = m_portName;
    printer.modelId = m_modelId;
    printer.printerKey = m_printerKey;
    return printer;
}

void CDetail::PopupInkOrder() {
    if (!m_pPrinterStatus || !m_pPrinterStatus->HasRecord()) return;
    CurrentInkSupplyLaunchers().PopupInkOrder(InkPrinter(), m_pPrinterStatus->Record());
}

// The user's ink monitor key, made once from the machine's (shared with the ink monitor
// launcher and the promotion page); "Disable" switches the notices off.
bool CDetail::PrepareInkMonitorKey(const std::wstring& inkMonitorKey) {
    TraceScope scope(L"CDetail::PopupInkMonitor");
    DWORD envCheck = 1;
    if (CheckIniFlagIC_JP(m_driverName, m_printerKey, &envCheck) == kInkMonitorKeyFailed) {
        return false;
    }
    RegistryKey user(HKEY_CURRENT_USER, inkMonitorKey, false, KEY_QUERY_VALUE);
    if (!user.IsOpen()) return false;
    if (user.QueryDword(L"Disable", 0) == 1) {
        TraceWrite(scope, L"InkMonitorPopup Disable    = %d\n", 1);
        return false;
    }
    return true;
}

void CDetail::PopupInkMonitor() {
    TraceScope scope(L"CDetail::PopupInkMonitor");
    if (m_driverName.empty() || m_printerKey.empty()) return;
    const std::wstring inkMonitorKey = m_printerKey + L"\\IC_JP";
    if (!PrepareInkMonitorKey(inkMonitorKey)) return;
    if (!m_pPrinterStatus || !m_pPrinterStatus->HasRecord()) {
        TraceWrite(scope, L"Don't Get Status\n");
        return;
    }
    const StatusRecord& record = m_pPrinterStatus->Record();
    // The model's ink count bounds loops over records of ten inks and six meters.
    const int inkCount = BoundedInkCount(m_settings.inkColorNum);
    for (int i = 0; i < inkCount; ++i) {
        const wchar_t* color = InkMonitorColorName(record.InkCode[i]);
        if (color == nullptr) {
            TraceWrite(scope, L"Unknown ink code : %d\n", static_cast<int>(record.InkCode[i]));
            return;
        }
        wchar_t name[32] = {};
        std::swprintf(name, 32, L"\\PopupInk%.2d", i);
        RegistryKey ink(HKEY_CURRENT_USER, inkMonitorKey + name, true, KEY_ALL_ACCESS);
        if (!ink.IsOpen()) continue;
        if (ink.QueryString(L"Color", L"") != color) {
            ink.SetDword(L"Popup", 0);
            ink.SetDword(L"InkRemain", kFullLevel);
            ink.SetDword(L"IsPopup", 0);
            ink.SetString(L"Color", color);
        }
        if (IsInkLevel(record.Ink[i])) {
            const DWORD level = record.Ink[i];
            if (ink.QueryDword(L"InkRemain", kFullLevel) < level) ink.SetDword(L"Popup", 0);
            ink.SetDword(L"InkRemain", level);
        }
    }
    TraceWrite(scope, L"InkStatus Write Registry Complete\n");
    const wchar_t kEmpty[] = L"E";
    const wchar_t kLow[] = L"L";
    for (const InkMonitorNotice& notice : InkMonitorNotices(record, inkCount)) {
        CurrentInkSupplyLaunchers().InkMonitorExec(
            InkPrinter(), notice.kind == L'E' ? kEmpty : kLow, notice.inkIndex);
    }
}

}  // namespace zel
