/*
 * Reads the ink-order settings that a driver leaves behind. Each key lookup first opens the
 * driver's ink-order key in the machine registry, trying the 64-bit view and then the 32-bit view.
 * When that fails, it opens the key through MachineKeyReader. Texts come back empty, and numbers
 * as nothing, when the driver name is empty, the key is missing or the value is missing. The
 * ink-tank type and the program path come instead from the printer's or the driver's install data
 * under the driver key. CheckInkOrderReg can run first at start, to give the installer time to
 * write the key.
 */
#include "inksupply/ink_order_settings.h"

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/registry_key.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// The machine's own key: the 64-bit view first, then the 32-bit view.
bool OpenMachineKey(const std::wstring& name, RegistryKey* key) {
    // The 32-bit view is tried only when the 64-bit open fails, because || stops at the first
    // success; the key is left open in whichever view answered.
    return key->Open(HKEY_LOCAL_MACHINE, name, KEY_READ | KEY_WOW64_64KEY) ||
           key->Open(HKEY_LOCAL_MACHINE, name, KEY_READ | KEY_WOW64_32KEY);
}

}  // namespace

std::wstring InkOrderKeyName(const std::wstring& driverName) {
    // The driver name is appended as it stands, with no check on its characters: a driver named
    // "Model 9" gives the sub-key "Model 9 IO_URL".
    return L"Software\\KAVRO\\" + driverName + L" IO_URL";
}

bool InkOrderKeyExists(const std::wstring& driverName) {
    if (driverName.empty()) return false;
    RegistryKey key;
    // Only the key's presence matters here. The machine registry answers first, and the install
    // data is asked only when both views fail.
    if (OpenMachineKey(InkOrderKeyName(driverName), &key)) return true;
    MachineKeyReader reader(InkOrderKeyName(driverName), KEY_READ);
    return reader.IsOpen();
}

std::wstring ReadInkOrderText(const std::wstring& driverName, const std::wstring& valueName) {
    if (driverName.empty()) return std::wstring();
    RegistryKey key;
    if (OpenMachineKey(InkOrderKeyName(driverName), &key)) {
        // A missing value yields the empty default given here, so a missing value and an empty
        // stored text look the same to the caller.
        return key.QueryString(valueName, L"");
    }
    MachineKeyReader reader(InkOrderKeyName(driverName), KEY_READ);
    return reader.IsOpen() ? reader.QueryString(valueName, L"") : std::wstring();
}

std::optional<DWORD> ReadInkOrderNumber(const std::wstring& driverName,
                                        const std::wstring& valueName) {
    if (driverName.empty()) return std::nullopt;
    RegistryKey key;
    if (OpenMachineKey(InkOrderKeyName(driverName), &key)) {
        // Two different defaults tell a missing value from a stored one.
        const DWORD a = key.QueryDword(valueName, 0);
        const DWORD b = key.QueryDword(valueName, 1);
        // Worked case: a stored 5 gives a=5 and b=5, so 5 is returned; a missing value gives a=0
        // and b=1, so nothing is returned.
        if (a != b) return std::nullopt;
        return a;
    }
    MachineKeyReader reader(InkOrderKeyName(driverName), KEY_READ);
    if (!reader.IsOpen()) return std::nullopt;
    return reader.QueryDword(valueName);
}

InkOrderThresholds ReadBorderLine(const std::wstring& driverName) {
    // A missing key or value reaches ParseBorderLine as an empty text.
    return ParseBorderLine(ReadInkOrderText(driverName, L"BorderLine"));
}

// The value name comes first here, the reverse of the argument order of ReadInkOrderText.
std::wstring GetNewInkOrderURL(const std::wstring& valueName, const std::wstring& driverName) {
    return ReadInkOrderText(driverName, valueName);
}

std::wstring GetInkTankType(const std::wstring& printerName, const std::wstring& driverName) {
    if (driverName.empty()) return std::wstring();
    const std::wstring key = ZelDriverKey(driverName) + L"\\InkOrder";
    // The printer's install data is used when a printer is named; otherwise the driver's own
    // install data is used, both under the driver key's InkOrder sub-key.
    return printerName.empty() ? GetPrivateRegStringByDriver(driverName, key, L"InkTankType")
                               : GetPrivateRegString(printerName, key, L"InkTankType");
}

std::wstring GetInkOrderProgram(const std::wstring& printerName, const std::wstring& driverName) {
    if (driverName.empty()) return std::wstring();
    const std::wstring key = ZelDriverKey(driverName);
    return printerName.empty() ? GetPrivateRegStringByDriver(driverName, key, L"DepExe")
                               : GetPrivateRegString(printerName, key, L"DepExe");
}

bool AutomaticNoticesWanted(const std::wstring& printerKey, const std::wstring& driverName) {
    RegistryKey key;
    // The user's setting under HKEY_CURRENT_USER wins only when a value is actually stored; the
    // same two-default test as in ReadInkOrderNumber detects that.
    if (!printerKey.empty() && key.Open(HKEY_CURRENT_USER, printerKey, KEY_READ)) {
        const DWORD a = key.QueryDword(L"IoEnablePopup", 0);
        const DWORD b = key.QueryDword(L"IoEnablePopup", 1);
        // A stored 1 means on and any other stored number means off, without asking the machine at
        // all.
        if (a == b) return a == 1;
    }
    // With no user value, the machine's EnablePopup decides; a missing key or value counts as 0,
    // which is off.
    return ReadInkOrderNumber(driverName, L"EnablePopup").value_or(0) == 1;
}

void CheckInkOrderReg(const std::wstring& driverName) {
    TraceScope scope(L"CheckInkOrderReg");
    if (driverName.empty()) return;
    RegistryKey key;
    // When the key is found at once in the machine registry, there is no wait and no trace.
    if (OpenMachineKey(InkOrderKeyName(driverName), &key)) return;
    // Three tries a second apart, then one last look: the install data is opened up to four times,
    // and the wait lasts about three seconds.
    for (int attempt = 0; attempt < 3; ++attempt) {
        {
            // The inner block closes each reader before the sleep, so no reader is held open while
            // waiting.
            MachineKeyReader reader(InkOrderKeyName(driverName), KEY_READ);
            if (reader.IsOpen()) return;
        }
        TraceWrite(scope, L"IO_URL key not found, retry %d\n", attempt + 1);
        Sleep(1000);
    }
    MachineKeyReader last(InkOrderKeyName(driverName), KEY_READ);
    // The last look only traces its outcome; the caller gets no result either way.
    TraceWrite(scope, last.IsOpen() ? L"IO_URL key found\n" : L"IO_URL key not found\n");
}

}  // namespace zel
