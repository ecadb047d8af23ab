/*
 * Keeps the per-user ink monitor key under a printer's key. CheckIniFlagIC_JP seeds that key once
 * from the driver's machine key. PopupInkKeyPath builds the path of one ink's sub-key, and
 * CheckInkMonitorPopup reads that sub-key's stored values and asks the portable rules whether a
 * notice is still due. The launcher checks with CheckInkMonitorPopup before starting the program
 * and afterwards writes "Popup" to the path built here, so both sides depend on this one path
 * form.
 */
#include "inksupply/ink_monitor_key.h"

#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/ink_monitor_launch_rules.h"

namespace zel {

int CheckIniFlagIC_JP(const std::wstring& driverName, const std::wstring& printerKey,
                      DWORD* envCheck) {
    TraceScope scope(L"CheckIniFlagIC_JP");
    // Without either name there is no key to build, and *envCheck is left as it was.
    if (driverName.empty() || printerKey.empty()) return kInkMonitorKeyFailed;
    const std::wstring userKey = printerKey + L"\\" + layout::kInkMonitorKey;
    {
        RegistryKey existing;
        // An existing user key wins, so nothing is copied from the machine key again and a user's
        // sub-keys and flags survive later calls.
        if (existing.Open(HKEY_CURRENT_USER, userKey, KEY_READ)) {
            TraceWrite(scope, L"HKCU IC_JP already exist\n");
            *envCheck = existing.QueryDword(layout::kEnvCheck, 1);
            return kInkMonitorKeyExisted;
        }
    }
    // Written by the driver's installer: read through its install data while that is redirected.
    MachineKeyReader machine(std::wstring(layout::kKavroSoftwareKey) + driverName + L" IC_JP",
                             KEY_READ);
    // Failing here leaves the user's key unmade, so the next call tries the machine key again.
    if (!machine.IsOpen()) {
        TraceWrite(scope, L"Open error : HKLM IC_JP\n");
        return kInkMonitorKeyFailed;
    }
    const DWORD initialize = machine.QueryDword(layout::kInitialize);
    const DWORD disable = machine.QueryDword(layout::kDisable);
    // The key is opened with all access because the same handle later enumerates and deletes
    // sub-keys, not just sets values.
    RegistryKey created(HKEY_CURRENT_USER, userKey, true, KEY_ALL_ACCESS);
    if (!created.IsOpen()) {
        TraceWrite(scope, L"Open error : HKCU IC_JP\n");
        return kInkMonitorKeyFailed;
    }
    created.SetDword(layout::kInitialize, initialize);
    created.SetDword(layout::kDisable, disable);
    created.SetDword(layout::kEnvCheck, 1);
    *envCheck = 1;
    // "Initialize" is cleared only after the sub-keys are gone or one refused deletion, so a
    // non-zero value copied above does not stay set.
    if (initialize != 0) {
        // Deleting shifts the rest down: always the first, until none is left or one refuses.
        for (std::wstring sub = created.EnumKey(0); !sub.empty(); sub = created.EnumKey(0)) {
            // Stopping on a refusal prevents looping forever on the same first name.
            if (!created.DeleteKeyTree(sub)) break;
        }
        created.SetDword(layout::kInitialize, 0);
    }
    return kInkMonitorKeyCreated;
}

std::wstring PopupInkKeyPath(const std::wstring& printerKey, int inkIndex) {
    const std::wstring index = TwoDigitInkIndex(inkIndex);
    // An index outside 0 to 99 gives an empty path, which CheckInkMonitorPopup treats as no key
    // and answers false.
    if (index.empty()) return std::wstring();
    return printerKey + L"\\" + layout::kInkMonitorKey + L"\\PopupInk" + index;
}

bool CheckInkMonitorPopup(const std::wstring& printerKey, const std::wstring& kind, int inkIndex) {
    if (printerKey.empty()) return false;
    const std::wstring path = PopupInkKeyPath(printerKey, inkIndex);
    RegistryKey ink;
    // A missing PopupInk key means no notice is due, so an ink with no sub-key under the user key
    // never gets a notice.
    if (path.empty() || !ink.Open(HKEY_CURRENT_USER, path, KEY_READ)) return false;
    // Missing values read as 0, meaning no notice shown yet and notices not suppressed.
    return IsInkMonitorNoticeDue(kind, ink.QueryDword(layout::kPopup, 0),
                                 ink.QueryDword(layout::kIsPopup, 0));
}

}  // namespace zel
