/*
 * Finds the driver's service program and the service name from the install data, then compares,
 * copies and runs that program to install, remove or refresh the service. SetSRP guards both
 * directions: it checks that the program exists and can be read, that a destination can be formed
 * and that the user is an administrator, and only then calls Install or Remove. Install and Remove
 * reopen both files shared for reading only and compare their bytes, so the copy that runs is the
 * one that was checked. UpdateIfNewer chains a removal, a bounded wait on ChkSRP and an install.
 */
#include "prefs/monitoring_service.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "foundation/administrator_membership.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// The service name used when the install data names none; in that case the program also goes to
// the system folder instead of the common application-data folder.
constexpr wchar_t kDefaultServiceName[] = L"KAVRO_PM_RPCV2_01";
constexpr wchar_t kServiceSubfolders[][12] = {L"\\KAVRO", L"\\KVW!3 SSRP"};
// Together these allow at most 20 polls of 500 ms, about ten seconds, for the removed service to
// disappear before the reinstall.
constexpr DWORD kRemovalPollMs = 500;
constexpr int kRemovalPolls = 20;

// Closes a CreateFileW handle when its scope ends. CreateFileW signals failure with
// INVALID_HANDLE_VALUE, not null, so IsOpen tests for that value.
class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() {
        if (IsOpen()) CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

  private:
    HANDLE m_handle;
};

// Shared for reading only: while the handle is open nobody can change, replace or delete the
// file, so what was compared is what runs.
HANDLE OpenLockedForReading(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool ReadChunk(HANDLE file, std::vector<char>* buffer, DWORD* read) {
    return ReadFile(file, buffer->data(), static_cast<DWORD>(buffer->size()), read, nullptr) !=
           FALSE;
}

// Compares two open files byte by byte. Sizes are checked first, then both files are rewound and
// read in equal 64 KiB chunks until both return 0 bytes. Any failed call or unequal count answers
// false, so true means the bytes were actually shown equal.
bool SameContents(HANDLE first, HANDLE second) {
    LARGE_INTEGER firstSize{}, secondSize{};
    if (!GetFileSizeEx(first, &firstSize) || !GetFileSizeEx(second, &secondSize) ||
        firstSize.QuadPart != secondSize.QuadPart) {
        return false;
    }
    // The comparison starts at byte 0 whatever position the handles already hold.
    const LARGE_INTEGER start{};
    if (!SetFilePointerEx(first, start, nullptr, FILE_BEGIN) ||
        !SetFilePointerEx(second, start, nullptr, FILE_BEGIN)) {
        return false;
    }
    std::vector<char> firstChunk(64 * 1024), secondChunk(64 * 1024);
    for (;;) {
        DWORD firstRead = 0, secondRead = 0;
        if (!ReadChunk(first, &firstChunk, &firstRead) ||
            !ReadChunk(second, &secondChunk, &secondRead) || firstRead != secondRead) {
            return false;
        }
        // The sizes are equal and both counts agree, so a zero count means both files ended
        // together after every chunk matched.
        if (firstRead == 0) return true;
        if (!std::equal(firstChunk.begin(), firstChunk.begin() + firstRead, secondChunk.begin())) {
            return false;
        }
    }
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const std::wstring& path) {
    // An existing folder counts as success, so Install can run again over an earlier install.
    return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The program named by its full path, quoted, so that a folder with a blank stays whole.
bool RunProgram(const std::wstring& path, const wchar_t* option) {
    // For example, a path with a blank and the option /IS become "<path>" /IS. CreateProcessW may
    // write into the command line, so it is passed as a modifiable string.
    std::wstring commandLine = L"\"" + path + L"\" " + option;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // Both handles are closed at once because the program is started, not waited for; success
    // means only that the process was created.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::wstring DriverValue(const std::wstring& driverName, const std::wstring& printerName,
                         const wchar_t* valueName) {
    // Without a driver there is no key to read, so every value is empty and the callers' defaults
    // apply.
    if (driverName.empty()) return std::wstring();
    const std::wstring key = ZelDriverKey(driverName);
    // A named printer reads its own install data; otherwise the driver's data is read.
    return printerName.empty() ? GetPrivateRegStringByDriver(driverName, key, valueName)
                               : GetPrivateRegString(printerName, key, valueName);
}

// The install folder followed by the program's name; empty without an existing install folder.
std::wstring ServiceProgramPath(const std::wstring& driverName, const std::wstring& printerName) {
    std::wstring folder = DriverValue(driverName, printerName, layout::kInstallPath);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    // Trailing backslashes are removed first so that the join below adds exactly one separator. A
    // value that does not name an existing folder gives an empty path, which SetSRP reports as
    // kNoPath.
    if (folder.empty() || !IsFolder(folder)) return std::wstring();
    std::wstring file = DriverValue(driverName, printerName, layout::kServiceName);
    if (file.empty()) file = layout::kDefaultServiceFile;
    const std::wstring path = folder + L"\\" + file;
    // A path of MAX_PATH characters or more is refused as a whole rather than shortened.
    return path.size() < MAX_PATH ? path : std::wstring();
}

}  // namespace

MonitoringService::MonitoringService(const std::wstring& driverName,
                                     const std::wstring& printerName) {
    m_serviceName = DriverValue(driverName, printerName, layout::kServiceInternalName);
    // Whether a name was configured also picks the destination folder in DestinationFolder, so
    // this flag is kept apart from the name itself.
    m_nameConfigured = !m_serviceName.empty();
    if (!m_nameConfigured) m_serviceName = kDefaultServiceName;
    m_sourcePath = ServiceProgramPath(driverName, printerName);
}

// Opens the manager with connect rights and the service with status rights only. Any current state
// other than SERVICE_RUNNING, such as stopped or starting, reads as kInstalled.
int MonitoringService::ChkSRP() const {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) return kManagerUnavailable;
    int state = kNotInstalled;
    // A failed OpenServiceW is taken as not installed, whatever the error.
    SC_HANDLE service = OpenServiceW(manager, m_serviceName.c_str(), SERVICE_QUERY_STATUS);
    if (service != nullptr) {
        SERVICE_STATUS status{};
        if (!QueryServiceStatus(service, &status)) {
            state = kQueryFailed;
        } else {
            state = status.dwCurrentState == SERVICE_RUNNING ? kRunning : kInstalled;
        }
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return state;
}

std::wstring MonitoringService::DestinationFolder() const {
    if (!m_nameConfigured) {
        wchar_t system[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        // GetSystemDirectoryW returns the needed size when the buffer is too small, so a length of
        // MAX_PATH or more is treated like a failure.
        return length > 0 && length < MAX_PATH ? std::wstring(system, length) : std::wstring();
    }
    wchar_t common[MAX_PATH] = {};
    if (FAILED(
            SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common))) {
        return std::wstring();
    }
    std::wstring folder = common;
    for (const wchar_t* part : kServiceSubfolders) folder += part;
    return folder;
}

std::wstring MonitoringService::DestinationPath() const {
    const std::wstring folder = DestinationFolder();
    if (folder.empty() || m_sourcePath.empty()) return std::wstring();
    // The program's file name is taken from the source path together with its leading backslash.
    // The source path always holds a backslash because ServiceProgramPath builds it as folder,
    // backslash, file.
    return folder + m_sourcePath.substr(m_sourcePath.rfind(L'\\'));
}

int MonitoringService::SetSRP(bool install) {
    TraceScope scope(L"SetSRP");
    if (m_sourcePath.empty()) return kNoPath;
    {
        // The source is opened and closed here only to prove it can be read; Install and Remove
        // open it again for the comparison.
        FileHandle source(CreateFileW(m_sourcePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!source.IsOpen()) return kSourceUnreadable;
    }
    // The destination check comes before the rights check, so a non-administrator still gets
    // kNoPath or kSourceUnreadable when those apply.
    if (DestinationPath().empty()) return kNoPath;
    if (!IsUserAdministrator()) {
        TraceWrite(scope, L"not an administrator: nothing copied or run\n");
        return kNotAdministrator;
    }
    const int result = install ? Install() : Remove();
    TraceWrite(scope, L"%ls %ls: %d\n", install ? L"install" : L"remove", DestinationPath().c_str(),
               result);
    return result;
}

int MonitoringService::Install() {
    const std::wstring destination = DestinationPath();
    if (m_nameConfigured) {
        const std::wstring folder = DestinationFolder();
        // The parent of the destination folder is made first because CreateDirectoryW creates only
        // one level at a time. The system folder needs no creating.
        const std::wstring top = folder.substr(0, folder.rfind(L'\\'));
        if (!CreateFolder(top) || !CreateFolder(folder)) return kCopyNotTrusted;
    }
    // FALSE lets the copy overwrite an existing file.
    if (!CopyFileW(m_sourcePath.c_str(), destination.c_str(), FALSE)) return kCopyNotTrusted;
    // Both files are locked for reading after the copy, so the copy cannot be swapped between the
    // comparison and the program's start. The handles stay open until the function returns, which
    // is after RunProgram.
    FileHandle copy(OpenLockedForReading(destination));
    FileHandle source(OpenLockedForReading(m_sourcePath));
    if (!copy.IsOpen() || !source.IsOpen()) return kCopyNotTrusted;
    if (!SameContents(source.Get(), copy.Get())) return kCopyNotTrusted;
    return RunProgram(destination, L"/IS") ? kProgramStarted : kProgramNotStarted;
}

// The installed copy removes the service when it is the driver's program; any other copy (an
// older one before an update, or one put there by someone else) is never run, and the driver's
// own program removes the service by its name instead.
int MonitoringService::Remove() {
    const std::wstring destination = DestinationPath();
    // A missing or unreadable copy leaves its handle closed, which counts as untrusted. Removal
    // then falls back to the driver's own program instead of failing.
    FileHandle copy(OpenLockedForReading(destination));
    FileHandle source(OpenLockedForReading(m_sourcePath));
    if (!source.IsOpen()) return kSourceUnreadable;
    const bool copyTrusted = copy.IsOpen() && SameContents(source.Get(), copy.Get());
    return RunProgram(copyTrusted ? destination : m_sourcePath, L"/R") ? kProgramStarted
                                                                       : kProgramNotStarted;
}

void MonitoringService::UpdateIfNewer() {
    TraceScope scope(L"UpdateIfNewer");
    if (m_sourcePath.empty() || !IsUserAdministrator()) return;
    const std::wstring destination = DestinationPath();
    if (destination.empty()) return;
    {
        FileHandle source(OpenLockedForReading(m_sourcePath));
        if (!source.IsOpen()) return;
        FileHandle copy(OpenLockedForReading(destination));
        // When the copy already matches, nothing is done. Otherwise the inner scope closes both
        // handles first, because they deny writes and would make the copy in Install fail.
        if (copy.IsOpen() && SameContents(source.Get(), copy.Get())) return;
    }
    TraceWrite(scope, L"%ls differs from %ls\n", destination.c_str(), m_sourcePath.c_str());
    SetSRP(false);
    // Waits while ChkSRP reports anything but kNotInstalled, including kManagerUnavailable. After
    // 20 polls the install goes ahead anyway.
    for (int poll = 0; poll < kRemovalPolls && ChkSRP() != kNotInstalled; ++poll) {
        Sleep(kRemovalPollMs);
    }
    // The install is attempted even when the removal did not start.
    SetSRP(true);
}

}  // namespace zel
