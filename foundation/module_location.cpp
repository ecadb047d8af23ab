/*
 * Locates a model's libraries. LmwModule loads the language-module wrapper that the printer's
 * driver data file names under "LMWModuleI", binds its four entry points and initializes it.
 * GetLibraryPath then asks it for paths until the destructor un-initializes and unloads it.
 * GetResPath tries the wrapper's UI resource library first and falls back to
 * GetResPathFromDataFile. That fallback and the bitmap and printer library lookups join the
 * install folder with a name read from the model's profile file, and refuse any result of MAX_PATH
 * characters or more.
 */
#include "foundation/module_location.h"
#include "foundation/proc_binding.h"

#include <winspool.h>

#include <vector>

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/guarded_call.h"
#include "foundation/outside_library.h"
#include "foundation/spooler_info.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr wchar_t kDriverInfoSection[] = L"User Mode Printer Driver Information";

// What LMWInitialize is given.
struct LmwInitRecord {
    const wchar_t* driverName;
    const wchar_t* driverDataFile;
    WORD marker;
};

std::wstring PrinterDataFile(const std::wstring& printerName) {
    const std::optional<PrinterDriverInfo> info = ReadPrinterDriverInfo(printerName);
    // Empty when the spooler gives no driver information, which makes the constructor stop at
    // once.
    return info ? info->dataFile : std::wstring();
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES, and a folder of that name is refused too.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A name of the model's section after the install folder (or alone when it is unknown).
std::wstring ModelLibraryPath(const wchar_t* key, const std::wstring& driverName,
                              const std::wstring& modelId, const std::wstring& printerName) {
    const std::optional<std::wstring> dataFile = GetProfilePath(driverName, modelId, printerName);
    if (!dataFile) return std::wstring();
    wchar_t name[MAX_PATH] = {};
    GetPrivateProfileStringW(modelId.c_str(), key, L"", name, MAX_PATH, dataFile->c_str());
    // An absent key leaves the default "", which means the model names no such library.
    if (name[0] == L'\0') return std::wstring();
    const std::wstring path = GetInstallPath(driverName, modelId, printerName) + name;
    // For example, a 250-character install folder and a 12-character name give 262 characters,
    // which is over MAX_PATH (260), so the result is empty.
    return path.size() < MAX_PATH ? path : std::wstring();
}

}  // namespace

LmwModule::LmwModule(const std::wstring& printerName, const std::wstring& driverName,
                     const std::wstring& modelId) {
    TraceScope scope(L"LmwModule::LmwModule");
    m_driverDataFile = PrinterDataFile(printerName);
    if (m_driverDataFile.empty()) return;
    wchar_t name[MAX_PATH] = {};
    GetPrivateProfileStringW(kDriverInfoSection, L"LMWModuleI", L"", name, MAX_PATH,
                             m_driverDataFile.c_str());
    if (name[0] == L'\0') return;
    const std::wstring path = GetInstallPath(driverName, modelId, printerName) + name;
    if (!IsFile(path)) return;
    m_library = LoadOutsideLibrary(path);
    if (m_library == nullptr) return;
    // If any entry point is missing, m_initialized stays false and GetLibraryPath answers empty;
    // the library stays loaded until the destructor frees it.
    if (!BindProc(m_library, "LMWInitialize", &m_initialize) ||
        !BindProc(m_library, "LMWUnInitialize", &m_unInitialize) ||
        !BindProc(m_library, "LMWGetLibraryPath", &m_getLibraryPath) ||
        !BindProc(m_library, "LMWGetInformation", &m_getInformation)) {
        TraceWrite(scope, L"Error : language-module wrapper lacks an entry point\n");
        return;
    }
    LmwInitRecord record{driverName.c_str(), m_driverDataFile.c_str(), 0xFFFF};
    // Version 1 is passed and the wrapper handle is written into m_wrapper; only a result of
    // exactly 1 counts as initialized.
    m_initialized = GuardedCall(scope, L"LMWInitialize", 0,
                                [&] { return m_initialize(1, &record, &m_wrapper); }) == 1;
}

LmwModule::~LmwModule() {
    // This runs whenever LMWInitialize wrote a handle, even if its result was not 1, so the handle
    // is released before the library is unloaded.
    if (m_wrapper != nullptr && m_unInitialize != nullptr) {
        TraceScope scope(L"LmwModule::~LmwModule");
        GuardedVoidCall(scope, L"LMWUnInitialize", [&] { m_unInitialize(m_wrapper); });
    }
    if (m_library != nullptr) FreeLibrary(m_library);
}

std::wstring LmwModule::GetLibraryPath(const wchar_t* section, const wchar_t* key) const {
    if (!m_initialized) return std::wstring();
    wchar_t path[MAX_PATH] = {};
    // Passed in and out: it gives the buffer's capacity in characters, and the wrapper may change
    // it.
    DWORD size = MAX_PATH;
    TraceScope scope(L"LmwModule::GetLibraryPath");
    const int result = GuardedCall(scope, L"LMWGetLibraryPath", 0, [&] {
        return m_getLibraryPath(m_wrapper, section, key, path, &size);
    });
    if (result != 1) return std::wstring();
    // Forces a terminator into the last unit, so the returned string stays inside the buffer
    // whatever the wrapper wrote.
    path[MAX_PATH - 1] = L'\0';
    return path;
}

bool GetResPathFromDataFile(const std::wstring& driverName, const std::wstring& modelId,
                            const std::wstring& printerName, std::wstring* path) {
    const std::optional<std::wstring> dataFile = GetProfilePath(driverName, modelId, printerName);
    if (!dataFile) return false;
    wchar_t name[MAX_PATH] = {};
    // sizeof gives the size in bytes (520 for 260 units), not in characters; a nonzero result
    // means the value was not read.
    if (ReadLanguageValue(L"ResDll", dataFile->c_str(), name, sizeof(name)) != 0) return false;
    const std::wstring full = GetInstallPath(driverName, modelId, printerName) + name;
    if (full.size() >= MAX_PATH) return false;
    *path = full;
    return true;
}

bool GetResPath(const std::wstring& driverName, const std::wstring& modelId,
                const std::wstring& printerName, std::wstring* path) {
    TraceScope scope(L"GetResPath()");
    {
        LmwModule wrapper(printerName, driverName, modelId);
        const std::wstring uiPath = wrapper.GetLibraryPath(kDriverInfoSection, L"ZEL3UIRESModuleI");
        if (!uiPath.empty()) {
            TraceWrite(scope, L"GetUiResourcePath %ls\n", uiPath.c_str());
            // If the wrapper names a path that is not a file on disk, this is logged and the data
            // file's "ResDll" is used instead.
            if (IsFile(uiPath)) {
                *path = uiPath;
                return true;
            }
            TraceWrite(scope, L"error : UiResourcePath is not exist\n");
        }
    }
    return GetResPathFromDataFile(driverName, modelId, printerName, path);
}

std::wstring GetBmpDllPath(const std::wstring& driverName, const std::wstring& modelId,
                           const std::wstring& printerName) {
    return ModelLibraryPath(L"BmpDll", driverName, modelId, printerName);
}

std::wstring GetPrnDllPath(const std::wstring& driverName, const std::wstring& modelId,
                           const std::wstring& printerName) {
    return ModelLibraryPath(L"PrnDll", driverName, modelId, printerName);
}

}  // namespace zel
