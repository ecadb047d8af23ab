/*
 * Reads two DWORDs from the printer's key under HKEY_CURRENT_USER, the sound switch on the key and
 * the category's value in its notify sub-key, and reports sound only when both are set.
 */
#include "api/notify_setting.h"

#include <windows.h>

#include <cstdio>

#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/status_store.h"
#include "foundation/trace.h"

namespace zel {

int GetNotifySetting(const std::wstring& printerName, const std::wstring& portName, int category,
                     int* sound, int* notify) {
    TraceScope scope(L"GetNotifySetting");
    int soundFlag = 0;
    int notifyFlag = 0;
    // Every exit goes through answer, so each non-null out pointer gets the flags as read up to
    // that exit.
    auto answer = [&](int result) {
        if (sound != nullptr) *sound = soundFlag;
        if (notify != nullptr) *notify = notifyFlag;
        return result;
    };
    std::wstring keyPath;
    if (!FindMonitoredPrinterKey(printerName, portName, &keyPath)) return answer(1);
    RegistryKey key(HKEY_CURRENT_USER, keyPath, false);
    if (!key.IsOpen()) return answer(1);
    soundFlag = static_cast<int>(key.QueryDword(layout::kSoundNotifyEnable, 0));
    const std::wstring notifyPath = keyPath + L"\\" + layout::kNotifyKey;
    // A sub-key path of MAX_PATH (260) characters or more clears the sound switch as well and
    // answers 0 with both flags 0.
    if (notifyPath.size() >= MAX_PATH) {
        soundFlag = 0;
        return answer(0);
    }
    RegistryKey notifyKey(HKEY_CURRENT_USER, notifyPath, false);
    if (!notifyKey.IsOpen()) return answer(1);
    wchar_t valueName[16] = {};
    // Category 7 reads the value "007"; category 123 reads "123".
    std::swprintf(valueName, 16, L"%03d", category);
    notifyFlag = static_cast<int>(notifyKey.QueryDword(valueName, 0));
    // Sound needs both switches: a sound switch of 1 with a category value of 0 gives sound 0.
    soundFlag &= notifyFlag;
    TraceWrite(scope, L"category %d : notify %d, sound %d\n", category, notifyFlag, soundFlag);
    return answer(0);
}

}  // namespace zel
