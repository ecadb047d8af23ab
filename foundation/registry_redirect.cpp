#include "foundation/registry_redirect.h"

#include <winspool.h>

#include <vector>

#include "foundation/driver_values.h"
#include "foundation/guarded_call.h"
#include "foundation/outside_library.h"
#include "foundation/registry_key.h"
#include "foundation/spooler_info.h"
#include "foundation/system_version.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// The shapes of the helper's three entry points that are called: those of the system calls
// they stand for.
using HelperOpenFn = LONG(WINAPI*)(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access,
                                   HKEY* result);
using HelperQueryFn = LONG(WINAPI*)(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type,
                                    BYTE* data, DWORD* size);
using HelperCloseFn = LONG(WINAPI*)(HKEY key);

// Status of an open or query whose entry point is not bound.
constexpr LONG kNotBound = 12;
// Status of an open, query or close that faulted inside the helper.
constexpr LONG kHelperFault = ERROR_GEN_FAILURE;

constexpr WORD kTableAOrdinals[] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 7, 20};
constexpr WORD kTableBOrdinals[] = {2, 4, 6, 9, 11, 13, 15, 17, 19};
constexpr size_t kCloseIndexInA = 9;  // ordinal 7
constexpr size_t kOpenIndexInB = 1;   // ordinal 4
constexpr size_t kQueryIndexInB = 4;  // ordinal 11

#if defined(_WIN64)
constexpr wchar_t kHelperKey[] = L"KVAUD64";
constexpr wchar_t kHelperDefault[] = L"ZLAUD64.DLL";
#else
constexpr wchar_t kHelperKey[] = L"KVAUD01";
constexpr wchar_t kHelperDefault[] = L"ZLAUD32.DLL";
#endif

template <size_t N>
bool BindTable(HMODULE module, const WORD (&ordinals)[N], FARPROC (&table)[N]) {
    for (size_t i = 0; i < N; ++i) {
        table[i] = GetProcAddress(module, MAKEINTRESOURCEA(ordinals[i]));
        if (table[i] == nullptr) {
            for (FARPROC& entry : table) entry = nullptr;
            return false;
        }
    }
    return true;
}

template <class Fn>
Fn Entry(FARPROC entry) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(entry));
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The helper named by a driver's data file, or the default name, in the driver folder.
std::wstring HelperForDriver(const wchar_t* driverPath, const wchar_t* dataFile) {
    const std::wstring folder = driverPath != nullptr ? FolderOf(driverPath) : std::wstring();
    std::wstring data = dataFile != nullptr ? dataFile : L"";
    if (data.empty()) return std::wstring();
    if (data.find(L'\\') == std::wstring::npos && !folder.empty()) data = folder + L"\\" + data;
    wchar_t name[65] = {};
    GetPrivateProfileStringW(L"User Mode Printer Driver Information", kHelperKey, L"", name, 65,
                             data.c_str());
    std::wstring helper = name[0] != L'\0' ? std::wstring(name) : std::wstring(kHelperDefault);
    if (!folder.empty()) helper = folder + L"\\" + helper;
    return PathExists(helper) ? helper : std::wstring();
}

}  // namespace

struct InstallHelperBinding {
    InstallHelperBinding() = default;
    ~InstallHelperBinding() {
        if (module != nullptr) FreeLibrary(module);
    }
    InstallHelperBinding(const InstallHelperBinding&) = delete;
    InstallHelperBinding& operator=(const InstallHelperBinding&) = delete;

    int kind = 0;
    std::wstring name;  // the printer or driver it was found for
    HMODULE module = nullptr;
    FARPROC tableA[sizeof(kTableAOrdinals) / sizeof(kTableAOrdinals[0])] = {};
    FARPROC tableB[sizeof(kTableBOrdinals) / sizeof(kTableBOrdinals[0])] = {};
};

namespace {

// The helper the machine reads go to, null while they go to the machine registry. Process-wide
// and switched by the export that runs; the lock only keeps the pointer itself whole.
std::shared_ptr<const InstallHelperBinding> g_current;
SRWLOCK g_currentLock = SRWLOCK_INIT;

std::shared_ptr<const InstallHelperBinding> CurrentHelper() {
    AcquireSRWLockShared(&g_currentLock);
    std::shared_ptr<const InstallHelperBinding> current = g_current;
    ReleaseSRWLockShared(&g_currentLock);
    return current;
}

// Installs the next helper and hands back the one it replaced.
std::shared_ptr<const InstallHelperBinding> SwapCurrentHelper(
    std::shared_ptr<const InstallHelperBinding> next) {
    AcquireSRWLockExclusive(&g_currentLock);
    g_current.swap(next);
    ReleaseSRWLockExclusive(&g_currentLock);
    return next;
}

bool Serves(const InstallHelperBinding& helper, int kind, const std::wstring& name) {
    return helper.kind == kind && EqualsNoCase(helper.name, name);
}

}  // namespace

std::wstring FindInstallHelper(int kind, const std::wstring& name) {
    if (name.empty()) return std::wstring();
    if (kind == kRedirectByPrinter) {
        const std::optional<PrinterDriverInfo> info = ReadPrinterDriverInfo(name);
        return info ? HelperForDriver(info->driverPath.c_str(), info->dataFile.c_str())
                    : std::wstring();
    }
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0) return std::wstring();
    std::vector<BYTE> buffer(needed);
    if (!EnumPrinterDriversW(nullptr, nullptr, 2, buffer.data(), needed, &needed, &count)) {
        return std::wstring();
    }
    const auto* drivers = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (drivers[i].pName != nullptr && EqualsNoCase(name, drivers[i].pName)) {
            return HelperForDriver(drivers[i].pDriverPath, drivers[i].pDataFile);
        }
    }
    return std::wstring();
}

int BeginRegistryRedirect(int kind, const std::wstring& name, RedirectFrame* frame) {
    TraceScope scope(L"BeginRegistryRedirect");
    frame->previous.reset();
    frame->switched = false;
    const std::shared_ptr<const InstallHelperBinding> current = CurrentHelper();
    // A call made inside another one for the same printer or driver reads as the outer one does.
    if (current && Serves(*current, kind, name)) return 1;
    const InstallPlatform platform = RunningPlatform();
    if (!platform.ntFamily || platform.major < 5) return 0;

    auto helper = std::make_shared<InstallHelperBinding>();
    helper->kind = kind;
    helper->name = name;
    int result = -1;
    const std::wstring path = FindInstallHelper(kind, name);
    if (name.empty()) {
        TraceWrite(scope, L"Error : no name\n");
    } else if (path.empty()) {
        TraceWrite(scope, L"Error : install data helper not found\n");
    } else if ((helper->module = LoadOutsideLibrary(path)) == nullptr) {
        TraceWrite(scope, L"Error : LoadLibrary(%ls)\n", path.c_str());
    } else if (!BindTable(helper->module, kTableBOrdinals, helper->tableB) ||
               !BindTable(helper->module, kTableAOrdinals, helper->tableA)) {
        TraceWrite(scope, L"Error : install data helper lacks an entry point\n");
    } else {
        result = 1;
    }
    // Nothing is switched when nothing was on and nothing could be; otherwise a failed beginning
    // switches the reads off for its call, so that they never go to another driver's helper.
    if (result == 1 || current) {
        frame->previous = SwapCurrentHelper(result == 1 ? std::move(helper) : nullptr);
        frame->switched = true;
    }
    return result;
}

void EndRegistryRedirect(RedirectFrame* frame) {
    if (!frame->switched) return;
    // The replaced helper goes back; the ended one is unloaded once no open key holds it.
    SwapCurrentHelper(std::move(frame->previous));
    frame->previous.reset();
    frame->switched = false;
}

bool IsRegistryRedirected() { return CurrentHelper() != nullptr; }

MachineKeyReader::MachineKeyReader(const std::wstring& subKey, REGSAM access)
    : m_access(access != 0 ? access : KEY_READ) {
    LONG status;
    m_helper = CurrentHelper();
    if (m_helper) {
        auto open = Entry<HelperOpenFn>(m_helper->tableB[kOpenIndexInB]);
        TraceScope scope(L"MachineKeyReader::MachineKeyReader");
        status =
            open == nullptr ? kNotBound : GuardedCall(scope, L"RegOpenKeyEx", kHelperFault, [&] {
                return open(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, m_access, &m_handle);
            });
    } else {
        status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, m_access, &m_handle);
    }
    m_opened = status == ERROR_SUCCESS;
    if (!m_opened) {
        m_handle = nullptr;
        m_helper.reset();
    }
}

MachineKeyReader::~MachineKeyReader() { Close(); }

void MachineKeyReader::Close() {
    if (m_opened && m_handle != nullptr) {
        if (m_helper) {
            auto close = Entry<HelperCloseFn>(m_helper->tableA[kCloseIndexInA]);
            TraceScope scope(L"MachineKeyReader::Close");
            HKEY handle = m_handle;
            if (close != nullptr) {
                GuardedCall(scope, L"RegCloseKey", kHelperFault, [&] { return close(handle); });
            }
        } else {
            RegCloseKey(m_handle);
        }
    }
    m_handle = nullptr;
    m_opened = false;
    m_helper.reset();
}

LONG MachineKeyReader::QueryValue(const std::wstring& valueName, BYTE* data, DWORD* size) const {
    if (m_helper) {
        auto query = Entry<HelperQueryFn>(m_helper->tableB[kQueryIndexInB]);
        if (query == nullptr) return kNotBound;
        TraceScope scope(L"MachineKeyReader::QueryValue");
        return GuardedCall(scope, L"RegQueryValueEx", kHelperFault, [&] {
            return query(m_handle, valueName.c_str(), nullptr, nullptr, data, size);
        });
    }
    return RegQueryValueExW(m_handle, valueName.c_str(), nullptr, nullptr, data, size);
}

std::wstring MachineKeyReader::QueryString(const std::wstring& valueName,
                                           const std::wstring& defaultText,
                                           DWORD sizeInBytes) const {
    if (!m_opened) return defaultText;
    if (!m_helper) return QueryRegistryString(m_handle, valueName, defaultText, sizeInBytes);
    DWORD size = sizeInBytes;
    if (size == 0 && QueryValue(valueName, nullptr, &size) != ERROR_SUCCESS) return defaultText;
    std::vector<wchar_t> buffer((static_cast<size_t>(size) + 1) / sizeof(wchar_t) + 1, L'\0');
    DWORD filled = size;
    if (QueryValue(valueName, reinterpret_cast<BYTE*>(buffer.data()), &filled) != ERROR_SUCCESS) {
        return defaultText;
    }
    // The helper's answer is trusted no further than the bytes it said it filled.
    return TextWithinBytes(buffer.data(), filled < size ? filled : size);
}

DWORD MachineKeyReader::QueryDword(const std::wstring& valueName) const {
    if (!m_opened) return 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (QueryValue(valueName, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS) return 0;
    return value;
}

}  // namespace zel
