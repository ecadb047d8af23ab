// The monitoring service against Wine's service control manager and the kit's ZLSRV.EXE, which
// installs a real service that is itself and records each install and removal in a log.
#include "prefs/monitoring_service.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/administrator_membership.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

using zeltest::InstallDataChange;
using zeltest::ScopedFileContent;
using zeltest::ScopedInstallData;

constexpr wchar_t kDefaultName[] = L"KAVRO_PM_RPCV2_01";
constexpr wchar_t kConfiguredName[] = L"ZelTestMonitorService";

const std::wstring& SourceProgram() {
    static const std::wstring path = std::wstring(zelkit::kSampleInstallFolder) + L"\\ZLSRV.EXE";
    return path;
}

std::wstring LogPath() {
    return zeltest::TempFolder() + L"zeltest-zlsrv-" + std::to_wstring(GetCurrentProcessId()) +
           L".log";
}

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    const std::string text = zeltest::ReadFileBytes(LogPath());
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Where a program in the system folder runs from: a 32-bit program on 64-bit Windows finds it in
// the folder of 32-bit system files.
std::wstring RunningPath(const std::wstring& path) {
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    BOOL wow64 = FALSE;
    wchar_t wow64Folder[MAX_PATH] = {};
    if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64 ||
        GetSystemWow64DirectoryW(wow64Folder, MAX_PATH) == 0 ||
        CompareStringOrdinal(path.c_str(), static_cast<int>(std::min<size_t>(path.size(), length)),
                             system, static_cast<int>(length), TRUE) != CSTR_EQUAL) {
        return path;
    }
    return wow64Folder + path.substr(length);
}

// The program writes its line after the service manager has done its part, so a test that
// sees the service's new state waits, at most 10 s, for the line too.
std::vector<std::string> LogLinesOnceThereAre(size_t count) {
    std::vector<std::string> lines = LogLines();
    for (int poll = 0; poll < 200 && lines.size() < count; ++poll) {
        Sleep(50);
        lines = LogLines();
    }
    return lines;
}

std::string LogLine(const char* action, const std::wstring& name, const std::wstring& program) {
    return std::string(action) + " " + ToUtf8(name) + " by " + ToUtf8(program) + ": ok";
}

// Polls the service's state, 50 ms apart for at most 10 s, until it is the wanted one.
int WaitForState(const MonitoringService& service, int wanted) {
    int state = service.ChkSRP();
    for (int poll = 0; poll < 200 && state != wanted; ++poll) {
        Sleep(50);
        state = service.ChkSRP();
    }
    return state;
}

// Deletes a file once the process that ran it has let it go.
void DeleteFileWhenFree(const std::wstring& path) {
    for (int attempt = 0; attempt < 100 && !DeleteFileW(path.c_str()); ++attempt) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
        Sleep(50);
    }
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class MonitoringServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        DeleteFileW(LogPath().c_str());
        SetEnvironmentVariableW(L"ZEL_MONITOR_SERVICE_LOG", LogPath().c_str());
        SetEnvironmentVariableW(L"ZEL_MONITOR_SERVICE_NAME", nullptr);
    }

    void TearDown() override {
        SetAdministratorForTests(-1);
        for (const wchar_t* name : {kDefaultName, kConfiguredName})
            zeltest::DeleteServiceIfPresent(name);
        for (const std::wstring& path : m_created) DeleteFileWhenFree(path);
        for (const std::wstring& folder : m_createdFolders) RemoveDirectoryW(folder.c_str());
        SetEnvironmentVariableW(L"ZEL_MONITOR_SERVICE_LOG", nullptr);
        SetEnvironmentVariableW(L"ZEL_MONITOR_SERVICE_NAME", nullptr);
        DeleteFileW(LogPath().c_str());
    }

    // Notes the service's copy and the folders it may create, deepest first, to be removed
    // after the test.
    void WillCreate(const MonitoringService& service) {
        m_created.push_back(service.DestinationPath());
        std::wstring folder = service.DestinationFolder();
        for (int depth = 0; depth < 2 && !FileExists(folder); ++depth) {
            m_createdFolders.push_back(folder);
            folder = folder.substr(0, folder.rfind(L'\\'));
        }
    }

    std::vector<std::wstring> m_created;
    std::vector<std::wstring> m_createdFolders;
};

TEST_F(MonitoringServiceTest, AdministratorAnswerIsTheTokensUnlessTestsChoose) {
    EXPECT_TRUE(IsUserAdministrator()) << "Wine's user holds the Administrators group";
    SetAdministratorForTests(0);
    EXPECT_FALSE(IsUserAdministrator());
    SetAdministratorForTests(1);
    EXPECT_TRUE(IsUserAdministrator());
}

// Installed from the system folder under the default name, or, with a configured name, from the
// common application data's "KAVRO\KVW!3 SSRP" whose blank the program's start must survive.
TEST_F(MonitoringServiceTest, InstallRunsTheServiceAndRemoveDeletesIt) {
    struct Case {
        bool configured;
        const wchar_t* name;
    };
    for (const Case& c : {Case{false, kDefaultName}, Case{true, kConfiguredName}}) {
        SCOPED_TRACE(ToUtf8(c.name));
        ScopedInstallData installData(
            {{"ZELSRV_INTERNALNAME", c.configured
                                         ? std::optional<std::string>("\"" + ToUtf8(c.name) + "\"")
                                         : std::nullopt}});
        SetEnvironmentVariableW(L"ZEL_MONITOR_SERVICE_NAME", c.configured ? c.name : nullptr);
        MonitoringService service(zelkit::kSampleDriverName, zelkit::kSamplePrinterName);
        EXPECT_EQ(service.ServiceName(), c.name);
        EXPECT_EQ(service.SourcePath(), SourceProgram());
        if (c.configured) {
            wchar_t common[MAX_PATH] = {};
            ExpandEnvironmentStringsW(L"%ProgramData%", common, MAX_PATH);
            EXPECT_EQ(service.DestinationFolder(), std::wstring(common) + L"\\KAVRO\\KVW!3 SSRP");
        } else {
            wchar_t system[MAX_PATH] = {};
            GetSystemDirectoryW(system, MAX_PATH);
            EXPECT_EQ(service.DestinationFolder(), system);
        }
        WillCreate(service);
        if (c.configured) {
            // A program where the folder's name breaks at its blank, as an ordinary user could
            // put it: an unquoted start would run it.
            const std::wstring folder = service.DestinationFolder();
            const std::wstring planted = folder.substr(0, folder.find(L' ')) + L".exe";
            CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
            ASSERT_TRUE(CopyFileW(SourceProgram().c_str(), planted.c_str(), FALSE));
            m_created.insert(m_created.begin(), planted);
        }
        ASSERT_EQ(service.ChkSRP(), MonitoringService::kNotInstalled);

        EXPECT_EQ(service.SetSRP(true), MonitoringService::kProgramStarted);
        EXPECT_EQ(WaitForState(service, MonitoringService::kRunning), MonitoringService::kRunning);
        EXPECT_EQ(LogLinesOnceThereAre(1).size(), 1u);
        EXPECT_TRUE(zeltest::ReadFileBytes(service.DestinationPath()) ==
                    zeltest::ReadFileBytes(SourceProgram()))
            << "the copy is the driver's program";

        EXPECT_EQ(service.SetSRP(false), MonitoringService::kProgramStarted);
        EXPECT_EQ(WaitForState(service, MonitoringService::kNotInstalled),
                  MonitoringService::kNotInstalled);
        const std::wstring copy = RunningPath(service.DestinationPath());
        EXPECT_EQ(LogLinesOnceThereAre(2),
                  (std::vector<std::string>{LogLine("install", c.name, copy),
                                            LogLine("remove", c.name, copy)}));
        DeleteFileW(LogPath().c_str());
    }
}

TEST_F(MonitoringServiceTest, NotAnAdministratorCopiesAndRunsNothing) {
    ScopedInstallData installData({{"ZELSRV_INTERNALNAME", "\"ZelTestMonitorService\""}});
    MonitoringService service(zelkit::kSampleDriverName, zelkit::kSamplePrinterName);
    WillCreate(service);
    SetAdministratorForTests(0);
    EXPECT_EQ(service.SetSRP(true), MonitoringService::kNotAdministrator);
    EXPECT_EQ(service.SetSRP(false), MonitoringService::kNotAdministrator);
    service.UpdateIfNewer();
    EXPECT_FALSE(FileExists(service.DestinationPath()));
    EXPECT_EQ(service.ChkSRP(), MonitoringService::kNotInstalled);
    EXPECT_TRUE(LogLines().empty());
}

// Reading the program changes its last-access time, never its contents: only a changed program
// is installed again, and the outdated copy is not the one that removes the service.
TEST_F(MonitoringServiceTest, UpdateReinstallsOnlyAChangedProgram) {
    ScopedInstallData installData({{"ZELSRV_INTERNALNAME", "\"ZelTestMonitorService\""}});
    SetEnvironmentVariableW(L"ZEL_MONITOR_SERVICE_NAME", kConfiguredName);
    MonitoringService service(zelkit::kSampleDriverName, zelkit::kSamplePrinterName);
    WillCreate(service);
    ASSERT_EQ(service.SetSRP(true), MonitoringService::kProgramStarted);
    ASSERT_EQ(WaitForState(service, MonitoringService::kRunning), MonitoringService::kRunning);
    ASSERT_EQ(LogLinesOnceThereAre(1).size(), 1u);
    const std::wstring copy = service.DestinationPath();

    {
        HANDLE source = CreateFileW(SourceProgram().c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(source, INVALID_HANDLE_VALUE);
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER later{{now.dwLowDateTime, now.dwHighDateTime}};
        later.QuadPart += 3600ULL * 10000000ULL;
        const FILETIME accessed{later.LowPart, later.HighPart};
        EXPECT_TRUE(SetFileTime(source, nullptr, &accessed, nullptr));
        CloseHandle(source);
    }
    service.UpdateIfNewer();
    EXPECT_EQ(LogLines(), (std::vector<std::string>{LogLine("install", kConfiguredName, copy)}));

    // The same program with a few more bytes after its image still runs.
    ScopedFileContent changed(SourceProgram(),
                              zeltest::ReadFileBytes(SourceProgram()) + "changed program");
    service.UpdateIfNewer();
    EXPECT_EQ(WaitForState(service, MonitoringService::kRunning), MonitoringService::kRunning);
    EXPECT_EQ(LogLinesOnceThereAre(3),
              (std::vector<std::string>{LogLine("install", kConfiguredName, copy),
                                        LogLine("remove", kConfiguredName, SourceProgram()),
                                        LogLine("install", kConfiguredName, copy)}));
    EXPECT_TRUE(zeltest::ReadFileBytes(copy) == zeltest::ReadFileBytes(SourceProgram()))
        << "the copy is the changed program";
}

// A copy that someone else put in the service's folder and keeps from being replaced: it is
// never run, neither to install nor to remove.
TEST_F(MonitoringServiceTest, ACopyThatDiffersFromTheSourceIsNotRun) {
    ScopedInstallData installData({{"ZELSRV_INTERNALNAME", "\"ZelTestMonitorService\""}});
    SetEnvironmentVariableW(L"ZEL_MONITOR_SERVICE_NAME", kConfiguredName);
    MonitoringService service(zelkit::kSampleDriverName, zelkit::kSamplePrinterName);
    WillCreate(service);
    const std::wstring copy = service.DestinationPath();
    const std::wstring folder = service.DestinationFolder();
    CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    zeltest::WriteFileBytes(copy, zeltest::ReadFileBytes(SourceProgram()) + "planted");

    {
        HANDLE held = CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(service.SetSRP(true), MonitoringService::kCopyNotTrusted);
        CloseHandle(held);
    }
    EXPECT_EQ(service.ChkSRP(), MonitoringService::kNotInstalled);
    EXPECT_TRUE(LogLines().empty());

    EXPECT_EQ(service.SetSRP(false), MonitoringService::kProgramStarted);
    for (int poll = 0; poll < 200 && LogLines().empty(); ++poll) Sleep(50);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string byTheDriversProgram =
        "remove " + ToUtf8(kConfiguredName) + " by " + ToUtf8(SourceProgram()) + ":";
    EXPECT_EQ(lines[0].compare(0, byTheDriversProgram.size(), byTheDriversProgram), 0) << lines[0];
}

TEST_F(MonitoringServiceTest, AMissingProgramIsReportedAndNothingRuns) {
    struct Case {
        const char* what;
        InstallDataChange change;
        int result;
    };
    const Case cases[] = {
        {"no install folder",
         {"InstallPath", "\"C:\\Program Files\\KAVRO\\NoSuchFolder\""},
         MonitoringService::kNoPath},
        {"no program in it",
         {"ZELSRV_NAME", "\"NOSUCH.EXE\""},
         MonitoringService::kSourceUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedInstallData installData({c.change});
        MonitoringService service(zelkit::kSampleDriverName, zelkit::kSamplePrinterName);
        EXPECT_EQ(service.SetSRP(true), c.result);
        EXPECT_EQ(service.SetSRP(false), c.result);
        service.UpdateIfNewer();
    }
    EXPECT_TRUE(LogLines().empty());
}

}  // namespace
}  // namespace zel
