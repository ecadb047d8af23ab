/*
 * Finds or creates a printer's key under HKEY_CURRENT_USER and reads and writes the status values
 * kept in it. A non-empty printer name means a local printer keyed by that name. An empty printer
 * name means a network printer keyed by its port name. StoreStatusReply writes the raw reply, the
 * channel and, when given, the COM status.
 */
#include "foundation/status_store.h"

#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"

namespace zel {

// Example: ("", "LPT1:") looks for a network key named "LPT1:", and ("Office", "LPT1:") looks for
// a local key "Office". Both names empty answers false.
bool FindMonitoredPrinterKey(const std::wstring& printerName, const std::wstring& portName,
                             std::wstring* keyPath) {
    const bool network = printerName.empty();
    const std::wstring& name = network ? portName : printerName;
    if (name.empty()) return false;
    return FindPrinterKey(name, network, keyPath) == kKeyFound;
}

bool EnsurePrinterKey(const std::wstring& printerName, const std::wstring& portName,
                      std::wstring* keyPath) {
    // An existing key is reused; one is created only when the lookup fails, and never when both
    // names are empty.
    if (FindMonitoredPrinterKey(printerName, portName, keyPath)) return true;
    const bool network = printerName.empty();
    const std::wstring& name = network ? portName : printerName;
    if (name.empty()) return false;
    return CreatePrinterKey(name, network, keyPath) == kKeyCreated;
}

bool StoreStatusReply(const std::wstring& keyPath, const BYTE* reply, DWORD length, DWORD channelId,
                      const DWORD* comStatus) {
    RegistryKey key(HKEY_CURRENT_USER, keyPath, false, KEY_SET_VALUE);
    if (!key.IsOpen()) return false;
    // All three writes are attempted even after one fails, and the result is true only if each
    // succeeded.
    const bool stored = RegSetValueExW(key.Handle(), layout::kStatus, 0, REG_BINARY, reply,
                                       length) == ERROR_SUCCESS;
    const bool channelStored = key.SetDword(layout::kChannel, channelId);
    // A null comStatus leaves the stored COM status untouched and counts as stored.
    const bool comStored = comStatus == nullptr || key.SetDword(layout::kComStatus, *comStatus);
    return stored && channelStored && comStored;
}

bool HasStatusReply(const std::wstring& keyPath) {
    RegistryKey key(HKEY_CURRENT_USER, keyPath, false);
    return key.IsOpen() && key.QueryStatus() != nullptr;
}

bool ReadComStatus(const std::wstring& keyPath, DWORD* value) {
    RegistryKey key(HKEY_CURRENT_USER, keyPath, false);
    if (!key.IsOpen()) return false;
    DWORD type = 0;
    // Room for one DWORD: a larger stored value fails the read, and data of another type is
    // refused by the type check. So *value means something only when true is returned.
    DWORD size = sizeof(*value);
    return RegQueryValueExW(key.Handle(), layout::kComStatus, nullptr, &type,
                            reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

bool WriteComStatus(const std::wstring& keyPath, DWORD value) {
    RegistryKey key(HKEY_CURRENT_USER, keyPath, false, KEY_SET_VALUE);
    return key.IsOpen() && key.SetDword(layout::kComStatus, value);
}

}  // namespace zel
