// Stand-in for the install-data helper library shipped with the printer driver (ZLAUD64.DLL,
// ZLAUD32.DLL). It answers machine-registry reads from the driver's install data: the driver
// data file beside it that names this library ("KVAUD64"/"KVAUD01", or none for the default
// name) names the install data file ("SADatI"). Twenty entry points by ordinal; ordinal 4 opens
// a key, 11 queries a value, 7 closes; the others only have to be there. The environment
// variable ZEL_AUD_FAULT names one of the three ("ZlaudOpenKey", "ZlaudQueryValue",
// "ZlaudCloseKey") to fault with an access violation, as a broken helper would. ZEL_AUD_TEXT_BYTES
// cuts every text answered to that many bytes (odd, or without the terminator).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/install_data_parser.h"
#include "foundation/system_version.h"
#include "foundation/text_convert.h"
#include "kit/common/kit_module.h"

namespace {

#if defined(_WIN64)
constexpr wchar_t kHelperKey[] = L"KVAUD64";
#else
constexpr wchar_t kHelperKey[] = L"KVAUD01";
#endif

struct OpenKey {
    zel::InstallDataTables tables;
    std::string keyPath;
};

// The install data of the driver whose data file names this library.
bool LoadInstallData(zel::InstallDataTables* tables) {
    const std::wstring self = zelkit::ThisModulePath();
    const size_t slash = self.rfind(L'\\');
    const std::wstring folder = self.substr(0, slash);
    const std::wstring name = self.substr(slash + 1);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.INI").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool loaded = false;
    do {
        const std::wstring dataFile = folder + L"\\" + found.cFileName;
        wchar_t helper[65] = {};
        wchar_t installData[65] = {};
        GetPrivateProfileStringW(L"User Mode Printer Driver Information", kHelperKey, L"", helper,
                                 65, dataFile.c_str());
        GetPrivateProfileStringW(L"User Mode Printer Driver Information", L"SADatI", L"",
                                 installData, 65, dataFile.c_str());
        if (installData[0] == L'\0' || lstrcmpiW(helper, name.c_str()) != 0) continue;
        std::string bytes;
        if (!zelkit::ReadFileBytes(folder + L"\\" + installData, &bytes) || bytes.empty()) continue;
        zel::InstallEnvironment environment;
        environment.driverDir = zel::ToSystemCodePage(folder);
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        environment.systemDir = zel::ToSystemCodePage(system);
        environment.platform = zel::RunningPlatform();
        loaded = tables->Load(bytes, environment);
    } while (!loaded && FindNextFileW(search, &found));
    FindClose(search);
    return loaded;
}

LONG NotCalled() { return ERROR_CALL_NOT_IMPLEMENTED; }

size_t TextBytes(size_t full) {
    wchar_t digits[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"ZEL_AUD_TEXT_BYTES", digits, 16);
    if (length == 0 || length >= 16) return full;
    const size_t cut = wcstoul(digits, nullptr, 10);
    return cut < full ? cut : full;
}

}  // namespace

extern "C" {

// Ordinal 4: open (root, sub-key, 0, access, out handle).
LONG WINAPI ZlaudOpenKey(HKEY root, LPCWSTR subKey, DWORD, REGSAM, HKEY* result) {
    zelkit::FaultIfAsked(L"ZEL_AUD_FAULT", L"ZlaudOpenKey");
    if (result == nullptr || subKey == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (root != HKEY_LOCAL_MACHINE) return ERROR_FILE_NOT_FOUND;
    auto* key = new (std::nothrow) OpenKey;
    if (key == nullptr) return ERROR_OUTOFMEMORY;
    key->keyPath = zel::ToSystemCodePage(subKey);
    bool known = false;
    if (LoadInstallData(&key->tables)) {
        for (const zel::InstallPathEntry& path : key->tables.Paths()) {
            known = known || zel::EqualsNoCase(path.keyPath, key->keyPath);
        }
    }
    if (!known) {
        delete key;
        return ERROR_FILE_NOT_FOUND;
    }
    *result = reinterpret_cast<HKEY>(key);
    return ERROR_SUCCESS;
}

// Ordinal 11: query (handle, value name, 0, type or null, data or null, in/out size in bytes).
LONG WINAPI ZlaudQueryValue(HKEY handle, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data,
                            DWORD* size) {
    zelkit::FaultIfAsked(L"ZEL_AUD_FAULT", L"ZlaudQueryValue");
    auto* key = reinterpret_cast<OpenKey*>(handle);
    if (key == nullptr || valueName == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
    const std::string name = zel::ToSystemCodePage(valueName);
    std::vector<BYTE> value;
    DWORD kind = REG_SZ;
    if (const auto text = key->tables.FindText(key->keyPath, name)) {
        const std::wstring wide = zel::FromSystemCodePage(*text);
        const auto* bytes = reinterpret_cast<const BYTE*>(wide.c_str());
        value.assign(bytes, bytes + TextBytes((wide.size() + 1) * sizeof(wchar_t)));
    } else if (const auto number = key->tables.FindNumber(key->keyPath, name)) {
        kind = REG_DWORD;
        const auto* bytes = reinterpret_cast<const BYTE*>(&*number);
        value.assign(bytes, bytes + sizeof(int32_t));
    } else {
        return ERROR_FILE_NOT_FOUND;
    }
    if (type != nullptr) *type = kind;
    const DWORD capacity = *size;
    *size = static_cast<DWORD>(value.size());
    if (data == nullptr) return ERROR_SUCCESS;
    if (capacity < value.size()) return ERROR_MORE_DATA;
    std::memcpy(data, value.data(), value.size());
    return ERROR_SUCCESS;
}

// Ordinal 7: close (handle).
LONG WINAPI ZlaudCloseKey(HKEY handle) {
    zelkit::FaultIfAsked(L"ZEL_AUD_FAULT", L"ZlaudCloseKey");
    delete reinterpret_cast<OpenKey*>(handle);
    return ERROR_SUCCESS;
}

#define ZLAUD_UNUSED_ENTRY(n) \
    LONG WINAPI ZlaudEntry##n() { return NotCalled(); }
ZLAUD_UNUSED_ENTRY(1)
ZLAUD_UNUSED_ENTRY(2)
ZLAUD_UNUSED_ENTRY(3)
ZLAUD_UNUSED_ENTRY(5)
ZLAUD_UNUSED_ENTRY(6)
ZLAUD_UNUSED_ENTRY(8)
ZLAUD_UNUSED_ENTRY(9)
ZLAUD_UNUSED_ENTRY(10)
ZLAUD_UNUSED_ENTRY(12)
ZLAUD_UNUSED_ENTRY(13)
ZLAUD_UNUSED_ENTRY(14)
ZLAUD_UNUSED_ENTRY(15)
ZLAUD_UNUSED_ENTRY(16)
ZLAUD_UNUSED_ENTRY(17)
ZLAUD_UNUSED_ENTRY(18)
ZLAUD_UNUSED_ENTRY(19)
ZLAUD_UNUSED_ENTRY(20)

}  // extern "C"
