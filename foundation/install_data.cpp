#include "foundation/install_data.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

#include "foundation/spooler_info.h"
#include "foundation/system_version.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr wchar_t kDriverInfoSection[] = L"User Mode Printer Driver Information";

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(0, slash);
}

// The install data file named by the driver data file, inside the driver folder.
std::optional<DriverFiles> CompleteDriverFiles(const wchar_t* driverPath, const wchar_t* dataFile,
                                               const std::wstring& driverName) {
    DriverFiles files;
    if (driverPath != nullptr) files.driverFolder = FolderOf(driverPath);
    files.dataFile = dataFile != nullptr ? dataFile : L"";
    if (files.dataFile.empty()) return std::nullopt;
    if (files.dataFile.find(L'\\') == std::wstring::npos && !files.driverFolder.empty()) {
        files.dataFile = files.driverFolder + L"\\" + files.dataFile;
    }
    wchar_t name[65] = {};
    if (RunningPlatform().ntFamily) {
        GetPrivateProfileStringW(kDriverInfoSection, L"SADatI", L"", name, 65,
                                 files.dataFile.c_str());
    } else {
        GetPrivateProfileStringW(driverName.c_str(), L"52", L"", name, 65, files.dataFile.c_str());
        if (wchar_t* comma = wcschr(name, L',')) *comma = L'\0';
    }
    if (name[0] == L'\0') return std::nullopt;
    files.installDataFile =
        files.driverFolder.empty() ? std::wstring(name) : files.driverFolder + L"\\" + name;
    return files;
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> content;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x4000000) {
        std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD read = 0;
            if (!ReadFile(file, &bytes[done], static_cast<DWORD>(bytes.size() - done), &read,
                          nullptr) ||
                read == 0) {
                break;
            }
            done += read;
        }
        if (done == bytes.size()) content = std::move(bytes);
    }
    CloseHandle(file);
    return content;
}

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder) : std::wstring();
}

}  // namespace

std::optional<DriverFiles> LocateDriverFilesForPrinter(const std::wstring& printerName) {
    const std::optional<PrinterDriverInfo> info = ReadPrinterDriverInfo(printerName);
    if (!info) return std::nullopt;
    return CompleteDriverFiles(info->driverPath.c_str(), info->dataFile.c_str(), info->name);
}

std::optional<DriverFiles> LocateDriverFilesForDriver(const std::wstring& driverName) {
    if (driverName.empty()) return std::nullopt;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
    if (needed == 0) return std::nullopt;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) {
        return std::nullopt;
    }
    const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (drivers[i].pName != nullptr && driverName == drivers[i].pName) {
            return CompleteDriverFiles(drivers[i].pDriverPath, drivers[i].pDataFile, driverName);
        }
    }
    return std::nullopt;
}

std::wstring GetPrinterDriverName(const std::wstring& printerName) {
    const std::optional<PrinterInfo> info = ReadPrinterInfo(printerName);
    return info ? info->driverName : std::wstring();
}

bool cDatReader::Load(const std::optional<DriverFiles>& files) {
    TraceScope scope(L"cDatReader::Load");
    m_tables.Clear();
    if (!files) {
        TraceWrite(scope, L"Error : no install data file\n");
        return false;
    }
    TraceWrite(scope, L"file = %ls\n", files->installDataFile.c_str());
    const std::optional<std::string> content = ReadWholeFile(files->installDataFile);
    if (!content) {
        TraceWrite(scope, L"Error : install data file not read\n");
        return false;
    }
    InstallEnvironment environment;
    environment.driverDir = ToSystemCodePage(files->driverFolder);
    environment.systemDir = ToSystemCodePage(SystemFolder());
    environment.platform = RunningPlatform();
    const bool loaded = m_tables.Load(*content, environment);
    if (!loaded) TraceWrite(scope, L"Error : install data has no usable entries\n");
    return loaded;
}

bool cDatReader::LoadForPrinter(const std::wstring& printerName) {
    return Load(LocateDriverFilesForPrinter(printerName));
}

bool cDatReader::LoadForDriver(const std::wstring& driverName) {
    return Load(LocateDriverFilesForDriver(driverName));
}

std::optional<std::wstring> cDatReader::GetString(const std::wstring& keyPath,
                                                  const std::wstring& valueName) const {
    const std::optional<std::string> text =
        m_tables.FindText(ToSystemCodePage(keyPath), ToSystemCodePage(valueName));
    if (!text) return std::nullopt;
    return FromSystemCodePage(*text);
}

std::optional<int32_t> cDatReader::GetDword(const std::wstring& keyPath,
                                            const std::wstring& valueName) const {
    return m_tables.FindNumber(ToSystemCodePage(keyPath), ToSystemCodePage(valueName));
}

std::wstring GetPrivateRegString(const std::wstring& printerName, const std::wstring& keyPath,
                                 const std::wstring& valueName) {
    if (printerName.empty() || keyPath.empty() || valueName.empty()) return std::wstring();
    cDatReader reader;
    if (!reader.LoadForPrinter(printerName)) return std::wstring();
    return reader.GetString(keyPath, valueName).value_or(std::wstring());
}

std::wstring GetPrivateRegStringByDriver(const std::wstring& driverName,
                                         const std::wstring& keyPath,
                                         const std::wstring& valueName) {
    if (driverName.empty() || keyPath.empty() || valueName.empty()) return std::wstring();
    cDatReader reader;
    if (!reader.LoadForDriver(driverName)) return std::wstring();
    return reader.GetString(keyPath, valueName).value_or(std::wstring());
}

int32_t GetPrivateRegDword(const std::wstring& printerName, const std::wstring& keyPath,
                           const std::wstring& valueName) {
    if (printerName.empty() || keyPath.empty() || valueName.empty()) return -1;
    cDatReader reader;
    if (!reader.LoadForPrinter(printerName)) return -1;
    return reader.GetDword(keyPath, valueName).value_or(-1);
}

int32_t GetPrivateRegDwordByDriver(const std::wstring& driverName, const std::wstring& keyPath,
                                   const std::wstring& valueName) {
    if (driverName.empty() || keyPath.empty() || valueName.empty()) return -1;
    cDatReader reader;
    if (!reader.LoadForDriver(driverName)) return -1;
    return reader.GetDword(keyPath, valueName).value_or(-1);
}

}  // namespace zel
