/*
 * Keeps the user's printer lists under HKEY_CURRENT_USER: one sub-key per watched printer, named
 * "P" plus a number, holding the printer's "Name", a "Setting" state, a "Timer" and the model's
 * switches. FindPrinterKey looks an entry up by name, and CreatePrinterKey takes the first free
 * number. GetCurrentUserKey ties these together: find the entry, else clean both lists, create it,
 * and let the model's printer library write its first values. CleanList uses PrinterPresenceCheck
 * to drop entries of printers that are gone. Names are compared without regard to case and cut to
 * 259 characters, the same limit every key path handed back must keep.
 */
#include "foundation/printer_lists.h"

#include <winspool.h>

#include <cwchar>
#include <vector>

#include "foundation/driver_data_file.h"
#include "foundation/guarded_call.h"
#include "foundation/install_data.h"
#include "foundation/module_location.h"
#include "foundation/outside_library.h"
#include "foundation/printer_presence.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// 259 characters: the longest name compared and the longest key path handed back.
constexpr size_t kMaxKeyPath = MAX_PATH - 1;

// "Name" as the lists compare it: at most 259 characters.
std::wstring EntryName(const RegistryKey& entry) {
    std::wstring name = entry.QueryString(layout::kName, L"", 520);
    // Stored names longer than this are cut, so they still match a wanted name that FindPrinterKey
    // cuts the same way.
    if (name.size() > kMaxKeyPath) name.resize(kMaxKeyPath);
    return name;
}

// Removes the list's stale entries; after a deletion the entry that took its place is next. A
// local entry is stale only when its printer is known to be gone: a spooler that fails must not
// cost the user the settings kept in the entry.
void CleanList(bool network) {
    RegistryKey list(HKEY_CURRENT_USER, PrinterListKey(network), false, KEY_ALL_ACCESS);
    if (!list.IsOpen()) return;
    PrinterPresenceCheck presence;
    DWORD index = 0;
    for (;;) {
        const std::wstring entryName = list.EnumKey(index);
        if (entryName.empty()) break;
        bool stale;
        {
            // The block closes this handle before the entry's tree is deleted below.
            RegistryKey entry(list.Handle(), entryName, false, KEY_ALL_ACCESS);
            const std::wstring name = EntryName(entry);
            // An entry without a name is stale in either list. The network list holds port names,
            // so presence is asked only for local entries, and an Unknown answer keeps the entry.
            stale = name.empty() || (!network && presence.Check(name) == PrinterPresence::Missing);
            // The entry is marked gone first, so one whose deletion then fails still carries that
            // mark.
            if (stale) entry.SetDword(layout::kSetting, layout::kSettingGone);
        }
        // After a deletion the following entries move down by one, so the same index is read
        // again. A failed deletion advances the index, so the loop cannot spin on one entry.
        if (stale && list.DeleteKeyTree(entryName)) continue;
        ++index;
    }
}

// The model's notification list into the "Notify" sub-key; values already there are kept.
bool FillNotifyList(const RegistryKey& printerKey, const std::wstring& dataFile,
                    const std::wstring& modelId) {
    RegistryKey notify;
    // created tells whether the key is new; a new key holds no values, so none is looked up.
    const bool created = notify.Create(printerKey.Handle(), layout::kNotifyKey, KEY_ALL_ACCESS);
    if (!notify.IsOpen()) return false;
    std::vector<NotifyItem> items;
    if (!ReadNotifyItems(dataFile, modelId, &items)) return false;
    for (const NotifyItem& item : items) {
        const bool present =
            !created && notify.QueryDword(item.digits, layout::kUnset) != layout::kUnset;
        if (!present) notify.SetDword(item.digits, static_cast<DWORD>(item.value));
    }
    return true;
}

}  // namespace

const wchar_t* PrinterListKey(bool network) {
    return network ? layout::kNetworkTargetList : layout::kLocalTargetList;
}

std::wstring PrinterEntryName(unsigned number) {
    wchar_t name[32];
    // For example, 7 gives "P0000000000000007". The 32 characters hold the "P", 16 digits of any
    // unsigned value and the terminator.
    std::swprintf(name, 32, L"P%016u", number);
    return name;
}

int FindPrinterKey(const std::wstring& name, bool network, std::wstring* keyPath) {
    TraceScope scope(L"FindPrinterKey");
    RegistryKey list(HKEY_CURRENT_USER, PrinterListKey(network), false);
    if (!list.IsOpen()) return kListNotOpen;
    // This is cut like EntryName, so a name over 259 characters matches its stored, shortened
    // form.
    const std::wstring wanted = name.size() > kMaxKeyPath ? name.substr(0, kMaxKeyPath) : name;
    for (DWORD index = 0;; ++index) {
        const std::wstring entryName = list.EnumKey(index);
        if (entryName.empty()) break;
        RegistryKey entry(list.Handle(), entryName, false);
        if (!entry.IsOpen() || !EqualsNoCase(EntryName(entry), wanted)) continue;
        const std::wstring path = std::wstring(PrinterListKey(network)) + L"\\" + entryName;
        // The first matching entry decides: a path that is too long ends the search as not found,
        // without trying further entries.
        if (path.size() > kMaxKeyPath) return kKeyNotFound;
        *keyPath = path;
        TraceWrite(scope, L"CurrentUserKey : %ls\n", path.c_str());
        return kKeyFound;
    }
    return kKeyNotFound;
}

int CreatePrinterKey(const std::wstring& name, bool network, std::wstring* keyPath) {
    TraceScope scope(L"CreatePrinterKey");
    RegistryKey list;
    list.Create(HKEY_CURRENT_USER, PrinterListKey(network), KEY_ALL_ACCESS);
    if (!list.IsOpen()) return kListNotCreated;
    // Numbers are tried from 0 upward until one makes a new key, e.g. with P…0 and P…1 taken, the
    // entry becomes "P0000000000000002".
    for (unsigned number = 0;; ++number) {
        const std::wstring entryName = PrinterEntryName(number);
        if (entryName.empty()) return kEntryNameNotFormatted;
        RegistryKey entry;
        const bool created = entry.Create(list.Handle(), entryName, KEY_ALL_ACCESS);
        if (!entry.IsOpen()) return kEntryNotCreated;
        if (!created) continue;  // in use: try the next number
        if (!entry.SetString(layout::kName, name)) return kNameNotWritten;
        const std::wstring path = std::wstring(PrinterListKey(network)) + L"\\" + entryName;
        if (path.size() > kMaxKeyPath) return kPathTooLong;
        *keyPath = path;
        entry.SetDword(layout::kSetting, layout::kSettingValid);
        entry.SetDword(layout::kTimer, layout::kTimerAtCreation);
        TraceWrite(scope, L"CurrentUserKey : %ls\n", path.c_str());
        // Reading Setting back confirms the writes took effect; a failed read gives kSettingGone
        // and so kNameNotWritten.
        return entry.QueryDword(layout::kSetting, layout::kSettingGone) == layout::kSettingValid
                   ? kKeyCreated
                   : kNameNotWritten;
    }
}

int SetRegDefaultValue(const std::wstring& dataFile, const std::wstring& modelId,
                       const std::wstring& keyPath) {
    TraceScope scope(L"SetRegDefaultValue");
    RegistryKey key(HKEY_CURRENT_USER, keyPath, false, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return 1;
    for (const wchar_t* value :
         {layout::kSoundNotifyEnable, layout::kTrayIconEnable, layout::kTrayIconSelected}) {
        // Each switch comes from the data file's section named by modelId, with 0 when the file
        // lacks it.
        key.SetDword(value, GetPrivateProfileIntW(modelId.c_str(), value, 0, dataFile.c_str()));
    }
    if (!FillNotifyList(key, dataFile, modelId)) {
        TraceWrite(scope, L"Error : notification list\n");
        return 4;
    }
    return 0;
}

void CleanPrinterLists() {
    TraceScope scope(L"CleanPrinterLists");
    CleanList(false);
    CleanList(true);
}

int GetCurrentUserKey(const std::wstring& printerName, const std::wstring& portName,
                      const std::wstring& modelId, bool* network, std::wstring* keyPath,
                      bool* created) {
    TraceScope scope(L"GetCurrentUserKey");
    *created = false;
    *network = printerName.empty();
    const std::wstring& name = *network ? portName : printerName;
    if (name.empty()) return kNoKey;
    // An existing key returns 0 at once, with *created left false and no library call.
    if (FindPrinterKey(name, *network, keyPath) == kKeyFound) return 0;
    // Cleaning first frees the numbers of stale entries, so the new entry may take a lower number.
    CleanPrinterLists();
    // From here on the new entry stays in the list whatever follows, so a later call finds it and
    // returns 0.
    if (CreatePrinterKey(name, *network, keyPath) != kKeyCreated) return kNoKey;

    using SetDefaultsFn = int(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);
    const std::wstring driverName = GetPrinterDriverName(printerName);
    const std::wstring library = GetPrnDllPath(driverName, modelId, printerName);
    HMODULE module = library.empty() ? nullptr : LoadOutsideLibrary(library);
    if (module == nullptr) {
        TraceWrite(scope, L"Error : printer library not loaded\n");
        return kPrinterLibraryNotLoaded;
    }
    auto setDefaults = reinterpret_cast<SetDefaultsFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "PrSetRegDefaultValue")));
    int result = kPrinterLibraryWithoutDefaults;
    if (setDefaults != nullptr) {
        // The library's own result becomes the return value; kPrinterLibraryWithoutDefaults is
        // what GuardedCall is given alongside the call.
        result = GuardedCall(scope, L"PrSetRegDefaultValue", kPrinterLibraryWithoutDefaults, [&] {
            return setDefaults(printerName.c_str(), driverName.c_str(), portName.c_str(),
                               modelId.c_str(), nullptr);
        });
    }
    // The library is freed only after its export has returned, and *created is then true only for
    // a result of 0.
    FreeLibrary(module);
    *created = result == 0;
    TraceWrite(scope, L"CurrentUserKey : %ls\n", keyPath->c_str());
    return result;
}

std::wstring CreateMonitoringReg(const std::wstring& printerName) {
    TraceScope scope(L"CreateMonitoringReg");
    RegistryKey list;
    list.Create(HKEY_CURRENT_USER, layout::kLocalTargetList, KEY_ALL_ACCESS);
    TraceWrite(scope, L"szLayerKey = %ls\n", layout::kLocalTargetList);
    if (!list.IsOpen()) {
        TraceWrite(scope, L"failed CreateMonitoringReg().\n");
        return std::wstring();
    }
    // The printer's existing entry comes first, whatever its number: a second entry at a lower
    // free number would hide it and the user's settings in it.
    std::wstring keyPath;
    std::wstring entryName;
    if (FindPrinterKey(printerName, false, &keyPath) == kKeyFound) {
        // The entry's name is the part of its path after the last backslash.
        entryName = keyPath.substr(keyPath.rfind(L'\\') + 1);
    } else {
        // Probing stops at the first number whose key does not open, e.g. with P…0 present and P…1
        // absent, the entry is P…1.
        for (unsigned number = 0; entryName.empty(); ++number) {
            RegistryKey probe(list.Handle(), PrinterEntryName(number), false);
            if (!probe.IsOpen()) entryName = PrinterEntryName(number);
        }
    }
    RegistryKey entry;
    // Create also opens an entry that already exists, so a found entry is rewritten rather than
    // duplicated.
    entry.Create(list.Handle(), entryName, KEY_ALL_ACCESS);
    const std::wstring path = std::wstring(layout::kLocalTargetList) + L"\\" + entryName;
    if (!entry.IsOpen() || path.size() > kMaxKeyPath ||
        !entry.SetString(layout::kName, printerName)) {
        TraceWrite(scope, L"failed CreateMonitoringReg().\n");
        return std::wstring();
    }
    // These two writes are not checked; the path is returned once Name has been written.
    entry.SetDword(layout::kSetting, layout::kSettingValid);
    entry.SetDword(layout::kTimer, layout::kTimerAtCreation);
    return path;
}

bool GetTrayIconInfo(const std::wstring& printerName, DWORD* value) {
    TraceScope scope(L"GetTrayIconInfo");
    RegistryKey list(HKEY_CURRENT_USER, layout::kLocalTargetList, false);
    if (!list.IsOpen()) {
        TraceWrite(scope, L"can't open registry. (HKEY_CURRENT_USER\\LPRINTER_KEY)\n");
        return false;
    }
    bool found = false;
    for (DWORD index = 0;; ++index) {
        const std::wstring entryName = list.EnumKey(index);
        if (entryName.empty()) break;
        RegistryKey entry(list.Handle(), entryName, false);
        if (!EqualsNoCase(EntryName(entry), printerName)) {
            TraceWrite(scope, L"can't match printer (V_NAME).\n");
            continue;
        }
        *value = entry.QueryDword(layout::kTrayIconEnable, layout::kUnset);
        found = true;
        if (*value != layout::kUnset) break;
        TraceWrite(scope, L"no TrayIconEnable in %ls\n", entryName.c_str());
    }
    TraceWrite(scope, L"GetTrayIconInfo() : result = %ls\n", found ? L"TRUE" : L"FALSE");
    return found;
}

}  // namespace zel
