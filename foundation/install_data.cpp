/*
 * Finds a printer's or driver's install data file through the spooler's driver information and the
 * driver data file it names, and answers string and number lookups by key path and value name from
 * its parsed tables. Parsed tables live in a process-wide cache of up to eight files under one
 * lock, checked against each file's stamp at every use, so a rewritten file is parsed again.
 * cDatReader holds one file's tables after Load; the GetPrivateReg functions build a reader for a
 * single lookup and give an empty text or -1 on any failure. Names and texts cross into the tables
 * through ToSystemCodePage and back through FromSystemCodePage.
 */
#include "foundation/install_data.h"

#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <vector>

#include "foundation/file_stamp.h"
#include "foundation/spooler_info.h"
#include "foundation/system_version.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// Section of the driver data file read on NT-family systems for the install data file's name.
constexpr wchar_t kDriverInfoSection[] = L"User Mode Printer Driver Information";

// Drops the slash itself, and gives the whole path when there is no backslash.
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
    // Without a driver data file nothing can name the install data file.
    if (files.dataFile.empty()) return std::nullopt;
    // A bare data file name is taken to be in the driver folder.
    if (files.dataFile.find(L'\\') == std::wstring::npos && !files.driverFolder.empty()) {
        files.dataFile = files.driverFolder + L"\\" + files.dataFile;
    }
    // Room for 64 characters; GetPrivateProfileStringW cuts a longer name.
    wchar_t name[65] = {};
    // NT-family systems name the file under SADatI; others under key "52" of the driver's own
    // section, where only the text before the first comma is the name.
    if (RunningPlatform().ntFamily) {
        GetPrivateProfileStringW(kDriverInfoSection, L"SADatI", L"", name, 65,
                                 files.dataFile.c_str());
    } else {
        GetPrivateProfileStringW(driverName.c_str(), L"52", L"", name, 65, files.dataFile.c_str());
        if (wchar_t* comma = wcschr(name, L',')) *comma = L'\0';
    }
    if (name[0] == L'\0') return std::nullopt;
    // Joined to the driver folder whenever one is known, even when the name holds backslashes of
    // its own.
    files.installDataFile =
        files.driverFolder.empty() ? std::wstring(name) : files.driverFolder + L"\\" + name;
    return files;
}

// Reads the file whole or not at all: an empty file, one of 64 MiB (0x4000000 bytes) or more, or a
// short or failed read gives nothing.
std::optional<std::string> ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> content;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x4000000) {
        std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
        size_t done = 0;
        // ReadFile may return fewer bytes than asked; a read of 0 bytes before the end stops the
        // loop so it cannot spin.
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

// Empty when the call fails or the path would not fit MAX_PATH.
std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(folder) : std::wstring();
}

// Parsed install data files, each with the stamp it was read at and the driver folder that its
// DRIVERDIR entries stand for. Checked at every use; a file whose stamp changed is read again.
struct CachedInstallData {
    std::wstring path;
    // Part of the key: the same file read for another driver folder is a separate entry, since its
    // DRIVERDIR entries resolve differently.
    std::wstring driverFolder;
    FileStamp stamp;
    // Shared with readers, so an entry dropped from the cache stays alive while a reader still
    // holds its tables.
    std::shared_ptr<const InstallDataTables> tables;
};

constexpr size_t kCachedFiles = 8;

SRWLOCK g_cacheLock = SRWLOCK_INIT;
std::vector<CachedInstallData> g_cache;
// Counts parses started after a successful read; atomic since it rises outside the lock.
std::atomic<unsigned long> g_parseCount{0};

// Ordinal comparison without regard to case.
bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Holds the exclusive cache lock for one scope; not copyable, so it is released exactly once.
class CacheLock {
  public:
    CacheLock() { AcquireSRWLockExclusive(&g_cacheLock); }
    ~CacheLock() { ReleaseSRWLockExclusive(&g_cacheLock); }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;
};

std::shared_ptr<const InstallDataTables> Parse(const std::wstring& path,
                                               const std::wstring& driverFolder,
                                               const TraceScope& scope) {
    const std::optional<std::string> content = ReadWholeFile(path);
    if (!content) {
        TraceWrite(scope, L"Error : install data file not read\n");
        return nullptr;
    }
    // Counted before Load, so a file whose tables turn out unusable still counts.
    ++g_parseCount;
    InstallEnvironment environment;
    // The environment the tables resolve their folder entries against: the driver folder, the
    // system folder and the running platform.
    environment.driverDir = ToSystemCodePage(driverFolder);
    environment.systemDir = ToSystemCodePage(SystemFolder());
    environment.platform = RunningPlatform();
    auto tables = std::make_shared<InstallDataTables>();
    // Tables with no usable entries are not cached, so such a file is parsed again at each use.
    if (!tables->Load(*content, environment)) {
        TraceWrite(scope, L"Error : install data has no usable entries\n");
        return nullptr;
    }
    return tables;
}

// The parsed content of a file, from the cache while its stamp is unchanged.
std::shared_ptr<const InstallDataTables> ParsedInstallData(const std::wstring& path,
                                                           const std::wstring& driverFolder,
                                                           const TraceScope& scope) {
    // The stamp is taken before the file is read: a file rewritten meanwhile is read again at
    // its next use, never kept under the newer stamp with the older content.
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    if (!stamp) {
        TraceWrite(scope, L"Error : install data file not found\n");
        return nullptr;
    }
    {
        // Only the search holds the lock; parsing runs outside it, so two threads may parse the
        // same file at once and the later insert replaces the earlier.
        CacheLock lock;
        for (const CachedInstallData& entry : g_cache) {
            if (entry.stamp == *stamp && SamePath(entry.path, path) &&
                entry.driverFolder == driverFolder) {
                return entry.tables;
            }
        }
    }
    std::shared_ptr<const InstallDataTables> tables = Parse(path, driverFolder, scope);
    if (tables == nullptr) return nullptr;
    CacheLock lock;
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
        // Any older entry for the same path and folder is removed, so each file keeps one stamp.
        if (SamePath(it->path, path) && it->driverFolder == driverFolder) {
            g_cache.erase(it);
            break;
        }
    }
    // At eight entries the front one, the oldest inserted, is evicted before the new one is added.
    if (g_cache.size() >= kCachedFiles) g_cache.erase(g_cache.begin());
    g_cache.push_back(CachedInstallData{path, driverFolder, *stamp, tables});
    return tables;
}

}  // namespace

std::optional<DriverFiles> LocateDriverFilesForPrinter(const std::wstring& printerName) {
    // The spooler's driver information is completed into file paths; a printer without it gives
    // nothing.
    return Remembered(&LookupMemo::printerFiles, printerName, [&]() -> std::optional<DriverFiles> {
        const std::optional<PrinterDriverInfo> info = ReadPrinterDriverInfo(printerName);
        if (!info) return std::nullopt;
        // The driver's name from the spooler picks the section read on non-NT systems.
        return CompleteDriverFiles(info->driverPath.c_str(), info->dataFile.c_str(), info->name);
    });
}

std::optional<DriverFiles> LocateDriverFilesForDriver(const std::wstring& driverName) {
    // An empty name is refused before Remembered is reached.
    if (driverName.empty()) return std::nullopt;
    return Remembered(&LookupMemo::driverFiles, driverName, [&]() -> std::optional<DriverFiles> {
        const std::optional<PrinterDriverInfo> info = ReadInstalledDriverInfo(driverName);
        if (!info) return std::nullopt;
        return CompleteDriverFiles(info->driverPath.c_str(), info->dataFile.c_str(), driverName);
    });
}

std::wstring GetPrinterDriverName(const std::wstring& printerName) {
    // The driver information names the printer's driver as its printer information does; the
    // install-data lookups of the same call read it anyway.
    const std::optional<PrinterDriverInfo> info = ReadPrinterDriverInfo(printerName);
    return info ? info->name : std::wstring();
}

bool cDatReader::Load(const std::optional<DriverFiles>& files) {
    TraceScope scope(L"cDatReader::Load");
    // Earlier tables are dropped first, so a failed Load leaves the reader empty and each lookup
    // gives nothing.
    m_tables.reset();
    if (!files) {
        TraceWrite(scope, L"Error : no install data file\n");
        return false;
    }
    TraceWrite(scope, L"file = %ls\n", files->installDataFile.c_str());
    // The tables come from the shared cache and may also be held by other readers.
    m_tables = ParsedInstallData(files->installDataFile, files->driverFolder, scope);
    return m_tables != nullptr;
}

bool cDatReader::LoadForPrinter(const std::wstring& printerName) {
    return Load(LocateDriverFilesForPrinter(printerName));
}

bool cDatReader::LoadForDriver(const std::wstring& driverName) {
    return Load(LocateDriverFilesForDriver(driverName));
}

std::optional<std::wstring> cDatReader::GetString(const std::wstring& keyPath,
                                                  const std::wstring& valueName) const {
    if (m_tables == nullptr) return std::nullopt;
    // The key path and value name are converted for the search, and a found text converted back.
    const std::optional<std::string> text =
        m_tables->FindText(ToSystemCodePage(keyPath), ToSystemCodePage(valueName));
    if (!text) return std::nullopt;
    return FromSystemCodePage(*text);
}

std::optional<int32_t> cDatReader::GetDword(const std::wstring& keyPath,
                                            const std::wstring& valueName) const {
    if (m_tables == nullptr) return std::nullopt;
    return m_tables->FindNumber(ToSystemCodePage(keyPath), ToSystemCodePage(valueName));
}

std::wstring GetPrivateRegString(const std::wstring& printerName, const std::wstring& keyPath,
                                 const std::wstring& valueName) {
    // Any empty argument gives an empty text without reading the install data.
    if (printerName.empty() || keyPath.empty() || valueName.empty()) return std::wstring();
    // A fresh reader per call; while the file's stamp holds, the cache keeps repeated calls from
    // parsing it again.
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
    // The same checks as for texts, with -1 in place of the empty text.
    if (printerName.empty() || keyPath.empty() || valueName.empty()) return -1;
    cDatReader reader;
    if (!reader.LoadForPrinter(printerName)) return -1;
    // -1 stands for failure, so a stored -1 reads the same as none.
    return reader.GetDword(keyPath, valueName).value_or(-1);
}

// Total parses so far; cache hits leave it unchanged.
unsigned long InstallDataParseCount() { return g_parseCount; }

int32_t GetPrivateRegDwordByDriver(const std::wstring& driverName, const std::wstring& keyPath,
                                   const std::wstring& valueName) {
    if (driverName.empty() || keyPath.empty() || valueName.empty()) return -1;
    cDatReader reader;
    if (!reader.LoadForDriver(driverName)) return -1;
    return reader.GetDword(keyPath, valueName).value_or(-1);
}

}  // namespace zel
