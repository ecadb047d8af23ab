/*
 * Reads a driver's own values from the install data, through the printer's data when a printer
 * name is given and the driver's otherwise, and builds paths from them. GetInstallPath checks the
 * InstallPath folder exists and gives it one trailing backslash; GetDriverFilePath and
 * GetServicePath join file names onto it. Each path is kept under MAX_PATH characters.
 */
#include "foundation/driver_values.h"

#include <windows.h>

#include "foundation/install_data.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// Below MAX_PATH, so the text and its terminating zero fit a 260-character buffer.
bool FitsPathBuffer(const std::wstring& text) { return text.size() < MAX_PATH; }

bool IsExistingFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring ZelDriverKey(const std::wstring& driverName) {
    return std::wstring(layout::kZelDriverKeyPrefix) + driverName;
}

// FindFirstFileW also takes wildcards, so a pattern matching any entry counts as existing; the
// search handle is closed at once.
bool PathExists(const std::wstring& path) {
    if (path.empty()) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

bool GetDriverValue(const std::wstring& valueName, const std::wstring& driverName,
                    const std::wstring& modelId, const std::wstring& printerName,
                    std::wstring* value) {
    TraceScope scope(L"GetDriverValue");
    // Both the driver and the model must be given; the value itself is looked up under the
    // driver's key.
    if (value == nullptr || driverName.empty() || modelId.empty()) return false;
    const std::wstring key = ZelDriverKey(driverName);
    const std::wstring text = printerName.empty()
                                  ? GetPrivateRegStringByDriver(driverName, key, valueName)
                                  : GetPrivateRegString(printerName, key, valueName);
    if (text.empty() || !FitsPathBuffer(text)) return false;
    TraceWrite(scope, L"%ls = %ls\n", valueName.c_str(), text.c_str());
    *value = text;
    return true;
}

std::wstring GetInstallPath(const std::wstring& driverName, const std::wstring& modelId,
                            const std::wstring& printerName) {
    std::wstring folder;
    if (!GetDriverValue(layout::kInstallPath, driverName, modelId, printerName, &folder)) {
        return std::wstring();
    }
    // The trailing backslash is removed for the existence check and one put back after it:
    // "C:\Drv\" and "C:\Drv" both give "C:\Drv\".
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    if (!PathExists(folder)) return std::wstring();
    folder.push_back(L'\\');
    // Checked again, as the added backslash can take a 259-character folder to 260.
    return FitsPathBuffer(folder) ? folder : std::wstring();
}

std::wstring GetDriverFilePath(const std::wstring& valueName, const std::wstring& defaultFile,
                               const std::wstring& driverName, const std::wstring& modelId,
                               const std::wstring& printerName) {
    std::wstring named;
    // The named file is used only when it exists as a file, not a folder; otherwise the default
    // file is looked for.
    if (GetDriverValue(valueName, driverName, modelId, printerName, &named) &&
        IsExistingFile(named)) {
        return named;
    }
    // With no default name the install folder is not read at all.
    if (defaultFile.empty()) return std::wstring();
    const std::wstring folder = GetInstallPath(driverName, modelId, printerName);
    if (folder.empty()) return std::wstring();
    const std::wstring path = folder + defaultFile;
    return FitsPathBuffer(path) && IsExistingFile(path) ? path : std::wstring();
}

std::wstring GetServicePath(const std::wstring& driverName, const std::wstring& modelId,
                            const std::wstring& printerName) {
    const std::wstring folder = GetInstallPath(driverName, modelId, printerName);
    if (folder.empty()) return std::wstring();
    std::wstring file;
    // The default service file serves when the value is absent, empty or too long.
    if (!GetDriverValue(layout::kServiceName, driverName, modelId, printerName, &file)) {
        file = layout::kDefaultServiceFile;
    }
    const std::wstring path = folder + file;
    // Only the length is checked.
    return FitsPathBuffer(path) ? path : std::wstring();
}

int32_t GetBdApiVersion(const std::wstring& driverName, const std::wstring& printerName) {
    int32_t version = -1;
    if (!printerName.empty()) {
        // With a printer name the driverName argument is not used; a printer whose driver cannot
        // be read gives 0 at once.
        const std::wstring driver = GetPrinterDriverName(printerName);
        if (driver.empty()) return 0;
        version = GetPrivateRegDword(printerName, ZelDriverKey(driver), layout::kBdApiVersion);
    } else if (!driverName.empty()) {
        version =
            GetPrivateRegDwordByDriver(driverName, ZelDriverKey(driverName), layout::kBdApiVersion);
    }
    // -1 from the lookups means no value or no install data, mapped to 0; a stored -1 therefore
    // also reads as 0.
    return version == -1 ? 0 : version;
}

}  // namespace zel
