/*
 * Ties the ink-order notice to Windows. PopupInkOrder gathers the driver's and the user's stored
 * values into InkOrderInputs and lets the pure DecideInkOrder choose. It then applies the
 * decision's registry writes in order and, when told to, has CInkOrder start the program.
 * CInkOrder reads the program path, ink-tank type and thresholds once at construction, and an
 * empty ink-tank type turns the printer out of every notice. The program gets a temporary option
 * file after "/FU", and a mutex named from the printer key and program file name shows whether its
 * notice is up.
 */
#include "inksupply/ink_order.h"

#include <algorithm>

#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/trace.h"
#include "inksupply/ink_order_option_text.h"
#include "inksupply/ink_order_settings.h"

namespace zel {
namespace {

std::wstring AfterLastBackslash(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    // A path without a backslash is returned whole; one ending in a backslash gives empty text.
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Reading with two different defaults tells a missing value from a stored one. A stored 0 reads as
// 0 both times, while a missing value reads as 0 and then 1 and gives nothing.
std::optional<uint32_t> StoredNumber(const RegistryKey& key, const std::wstring& name) {
    const DWORD a = key.QueryDword(name, 0);
    const DWORD b = key.QueryDword(name, 1);
    if (a != b) return std::nullopt;
    return a;
}

std::wstring SlotName(const wchar_t* prefix, int slot) {
    // Slots count from 0 here but are named from 1, so slot 0 becomes "InkOrderLevel_1".
    return prefix + std::to_wstring(slot + 1);
}

}  // namespace

std::wstring InkOrderMutexName(const std::wstring& printerKeyName, const std::wstring& program) {
    const std::wstring keyName = AfterLastBackslash(printerKeyName);
    const std::wstring file = AfterLastBackslash(program);
    if (keyName.empty() || file.empty()) return std::wstring();
    // A key ending in "\P1" and a program "C:\Tools\order.exe" give "/P P1/M order.exe".
    return L"/P " + keyName + L"/M " + file;
}

CInkOrder::CInkOrder(const InkSupplyPrinter& printer) : m_printer(printer) {
    m_programPath = GetInkOrderProgram(printer.printerName, printer.driverName);
    m_inkTankType = GetInkTankType(printer.printerName, printer.driverName);
    // The printer takes part only when the driver names an ink-tank type; the program path may
    // still be empty.
    m_enabled = !m_inkTankType.empty();
    ReadBorderLine();
}

void CInkOrder::ReadBorderLine() { m_thresholds = zel::ReadBorderLine(m_printer.driverName); }

int CInkOrder::InitOrderLevels(const std::wstring& printerKey) {
    // The thresholds are read again so that the seed value follows the current BorderLine.
    ReadBorderLine();
    RegistryKey key;
    if (printerKey.empty() || !key.Open(HKEY_CURRENT_USER, printerKey, KEY_ALL_ACCESS)) return 0;
    for (int i = 0; i < kInkOrderSlots; ++i) {
        const std::wstring name = SlotName(L"InkOrderLevel_", i);
        // Only missing values are seeded, so stored ones, including a stored 0, are kept.
        if (!StoredNumber(key, name)) key.SetDword(name, m_thresholds.t[0]);
    }
    return 1;
}

void CInkOrder::SetDisableState(const std::wstring& printerKey) {
    if (!m_enabled || printerKey.empty()) return;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, printerKey, KEY_ALL_ACCESS))
        key.SetDword(L"InkOrderDisable", 0);
}

int CInkOrder::CheckPopupState(const std::wstring& printerKey) const {
    const std::wstring name = InkOrderMutexName(printerKey, m_programPath);
    if (name.empty()) return 0;
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex == nullptr) return 0;
    CloseHandle(mutex);
    return 1;
}

int CInkOrder::CallInkOrder(const StatusRecord& record, int thresholdIndex) const {
    TraceScope scope(L"CInkOrder::CallInkOrder");
    if (!m_enabled) return 0;
    if (m_programPath.empty()) return 1;
    InkOrderOptionSource source;
    source.mode = InkOrderModeText(thresholdIndex);
    source.printerName = m_printer.printerName;
    source.driverName = m_printer.driverName;
    source.modelId = m_printer.modelId;
    source.portName = m_printer.portName;
    // At most kMaxInks entries are copied, even when the record counts more inks.
    const int inks = std::min<int>(record.InkCount, kMaxInks);
    for (int i = 0; i < inks; ++i) {
        source.levels.push_back(record.Ink[i]);
        source.inkCodes.push_back(record.InkCode[i]);
    }
    const std::optional<std::wstring> text = InkOrderOptionText(source);
    if (!text) {
        TraceWrite(scope, L"A name cannot be written to the option file\n");
        return 0;
    }
    const std::optional<std::wstring> file = WriteParameterFile(*text);
    if (!file) {
        TraceWrite(scope, L"The option file cannot be written\n");
        return 0;
    }
    // The path may hold blanks: quoted, so that no other program is started in its place.
    const std::wstring commandLine = Quoted(m_programPath) + L" /FU " + Quoted(*file);
    TraceWrite(scope, L"Execute - %ls\n", commandLine.c_str());
    if (!StartProgram(commandLine)) {
        TraceWrite(scope, L"The ink-order program cannot start\n");
        // The option file is removed after a failed start because no program will read it.
        DeleteParameterFile(*file);
        return 0;
    }
    return 1;
}

void PopupInkOrder(const InkSupplyPrinter& printer, const StatusRecord& record) {
    TraceScope scope(L"CDetail::PopupInkOrder");
    CInkOrder order(printer);
    InkOrderInputs in;
    in.takesPart = order.Enabled();
    in.thresholds = order.Thresholds();
    // A missing machine "EnablePopup" counts as 0, which keeps notices off unless the user's
    // "IoEnablePopup" is stored as 1.
    const std::optional<DWORD> machine = ReadInkOrderNumber(printer.driverName, L"EnablePopup");
    in.machineEnable = machine.value_or(0);
    const int inks = std::min<int>(record.InkCount, kMaxInks);
    in.levels.assign(record.Ink, record.Ink + inks);

    RegistryKey key;
    // Without the window's key no user value is read. The inputs keep their defaults, and
    // DecideInkOrder then makes no writes and starts nothing.
    in.keyOpen = !printer.printerKey.empty() &&
                 key.Open(HKEY_CURRENT_USER, printer.printerKey, KEY_ALL_ACCESS);
    if (in.keyOpen) {
        in.userEnable = StoredNumber(key, L"IoEnablePopup");
        for (int i = 0; i < kInkOrderSlots; ++i) {
            in.last[i] = StoredNumber(key, SlotName(L"InkOrderLast_", i));
            in.stored[i] = StoredNumber(key, SlotName(L"InkOrderLevel_", i));
        }
        // Only exactly 1 disables; any other stored value leaves automatic notices on.
        in.disabled = key.QueryDword(L"InkOrderDisable", 0) == 1;
    }
    in.noticeOnScreen = order.CheckPopupState(printer.printerKey) == 1;

    const InkOrderDecision decision = DecideInkOrder(in);
    if (decision.thresholdIndex >= 0) {
        TraceWrite(scope, L"Ink order due : %ls%ls\n", InkOrderModeText(decision.thresholdIndex),
                   decision.start ? L"" : L" (not started)");
    }
    // Writes are applied before the start, so the stored levels already reflect this status even
    // if the start then fails.
    for (const InkOrderWrite& write : decision.writes) key.SetDword(write.name, write.value);
    if (decision.start) order.CallInkOrder(record, decision.thresholdIndex);
}

}  // namespace zel
