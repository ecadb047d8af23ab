#include "window/support_page.h"

#include <windows.h>

#include <functional>

#include "foundation/registry_key.h"
#include "foundation/trace.h"
#include "window/support_page_text.h"

namespace zel {
namespace {

// Sub-keys looked at beyond "E"; a problem solver registers a handful, one per language.
constexpr DWORD kMostSubKeys = 256;

// A machine key in the 64-bit view, else in the 32-bit view.
bool OpenMachineKey(RegistryKey* key, const std::wstring& name) {
    return key->Open(HKEY_LOCAL_MACHINE, name, KEY_READ | KEY_WOW64_64KEY) ||
           key->Open(HKEY_LOCAL_MACHINE, name, KEY_READ | KEY_WOW64_32KEY);
}

bool IsExistingFile(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The value of one sub-key of `keyName`, or empty when it is absent or not accepted.
std::wstring AcceptedValue(const std::wstring& keyName, const std::wstring& subKey,
                           const wchar_t* valueName,
                           const std::function<bool(const std::wstring&)>& accept) {
    RegistryKey key;
    if (!OpenMachineKey(&key, keyName + L"\\" + subKey)) return std::wstring();
    const std::wstring value = key.QueryString(valueName, std::wstring());
    return !value.empty() && accept(value) ? value : std::wstring();
}

// "E" first, then every sub-key in order until one gives an accepted value.
std::wstring FindValue(SupportKeyKind kind, const std::wstring& driverName,
                       const wchar_t* valueName,
                       const std::function<bool(const std::wstring&)>& accept) {
    const std::optional<std::wstring> keyName = SupportKeyName(driverName, kind);
    if (!keyName) return std::wstring();
    RegistryKey key;
    if (!OpenMachineKey(&key, *keyName)) return std::wstring();
    std::wstring value = AcceptedValue(*keyName, L"E", valueName, accept);
    for (DWORD index = 0; value.empty() && index < kMostSubKeys; ++index) {
        const std::wstring subKey = key.EnumKey(index);
        if (subKey.empty()) break;
        value = AcceptedValue(*keyName, subKey, valueName, accept);
    }
    return value;
}

}  // namespace

std::wstring FindSupportAddress(const std::wstring& driverName) {
    return FindValue(SupportKeyKind::kSupportAddress, driverName, L"TSupportURL",
                     IsUsableSupportUrl);
}

SupportPage FindSupportPage(const std::wstring& driverName) {
    TraceScope scope(L"FindSupportPage");
    SupportPage page;
    page.text = FindValue(
        SupportKeyKind::kProblemSolver, driverName, L"KeyFile",
        [](const std::wstring& path) { return IsUsableKeyFilePath(path) && IsExistingFile(path); });
    if (!page.text.empty()) {
        page.kind = kSupportKeyFile;
    } else {
        page.text = FindSupportAddress(driverName);
        if (!page.text.empty()) page.kind = kSupportAddress;
    }
    TraceWrite(scope, L"support kind = %d, page = %ls\n", page.kind, page.text.c_str());
    return page;
}

bool HtmHandlerPresent() {
    RegistryKey key;
    return key.Open(HKEY_CLASSES_ROOT, L".HTM", KEY_READ);
}

}  // namespace zel
