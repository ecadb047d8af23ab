/*
 * Provides the helpers shared by the Wine tests: a one-time install of the sample driver, binary
 * file reads and writes, and scoped objects that replace a file or set an environment variable and
 * undo it on destruction. It also builds the texts of the install data and the printer scenario,
 * cleans up registry keys and services, and runs zelquery while capturing its output through a
 * pipe. ScopedInstallData is built on ScopedFileContent and InstalledDriverFolder.
 * InstalledDriverFolder calls EnsureSampleDriver first, so creating install data installs the
 * driver when needed.
 */
#include "tests/wine/kit_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/install_data.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"

namespace zeltest {

// This is the same reply that SampleScenario writes as its status line, where the scenario text
// spells \r, \n and \x0C as escape sequences.
const char kSampleReply[] = "@BDC ST\r\nST:04;IQ:4B283C14;\r\n\x0C";

void EnsureSampleDriver() {
    static bool installed = false;
    if (installed) return;
    std::wstring error;
    // The flag is set only after a successful install. A failed ASSERT returns early, so the next
    // call tries the install again.
    ASSERT_TRUE(zelkit::InstallSampleDriver(zelkit::SampleDriverSetup{}, &error)) << error.c_str();
    installed = true;
}

std::wstring InstalledDriverFolder() {
    EnsureSampleDriver();
    const auto files = zel::LocateDriverFilesForDriver(zelkit::kSampleDriverName);
    return files ? files->driverFolder : std::wstring();
}

std::string ReadFileBytes(const std::wstring& path) {
    // A file that is missing or cannot be opened yields an empty string.
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFileBytes(const std::wstring& path, const std::string& content) {
    // Binary mode with trunc writes the bytes exactly as given, so a \r\n stays two bytes.
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << content;
}

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH] = {};
    // GetTempPathW ends the folder with a backslash, so callers append file names directly.
    GetTempPathW(MAX_PATH, folder);
    return folder;
}

ScopedFileContent::ScopedFileContent(std::wstring path, const std::string& content)
    : m_path(std::move(path)) {
    // The old content is saved only when the file exists. The destructor then restores an existing
    // file, even an empty one, and deletes a file that did not exist before.
    if (GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        m_previous = ReadFileBytes(m_path);
    }
    WriteFileBytes(m_path, content);
}

ScopedFileContent::~ScopedFileContent() {
    if (m_previous) {
        WriteFileBytes(m_path, *m_previous);
    } else {
        DeleteFileW(m_path.c_str());
    }
}

std::string SampleInstallData(const std::map<std::string, std::optional<std::string>>& changes) {
    // These defaults are overlaid by the changes. Because std::map iterates in key order, the
    // REGENTER lines come out sorted: BDAPI32, BDAPI_VERSION, InstallPath, ModelID. A change such
    // as LocalMonitoringTimer lands between InstallPath and ModelID.
    std::map<std::string, std::optional<std::string>> values = {
        {"InstallPath", "\"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\""},
        {"ModelID", "\"ZJ5000\""},
        {"BDAPI32", "\"BDAPI.DLL\""},
        {"BDAPI_VERSION", "0"},
    };
    for (const auto& change : changes) values[change.first] = change.second;
    std::string text =
        "; Install data of the sample driver\r\n[Install]\r\n"
        "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\KAVRO\\ZEL3\\Driver\\KAVRO ZJ5000 "
        "series\"\r\n";
    for (const auto& value : values) {
        // A value mapped to nullopt writes no line at all, which drops a default. Other values are
        // written verbatim after the comma.
        if (value.second) text += "REGENTER=DRV,\"" + value.first + "\"," + *value.second + "\r\n";
    }
    text +=
        "REGPATH=PRF,\"HKEY_LOCAL_MACHINE\\Software\\KAVRO\\ZEL3\\Profile\"\r\n"
        "REGENTER=PRF,\"ZJ5000\",DRIVERDIR+\"\\ZJ5000.INI\"\r\n"
        "REGPATH=CMN,\"HKEY_LOCAL_MACHINE\\Software\\KAVRO\\ZEL3\\ZELCommon\"\r\n"
        "REGENTER=CMN,\"RST_FREPLACE\",1\r\n"
        "REGENTER=CMN,\"ERR_BDAPIINUSE\",\"on\"\r\n";
    return text;
}

// The map's range constructor keeps the first of any duplicate keys in the list.
ScopedInstallData::ScopedInstallData(std::initializer_list<InstallDataChange> changes)
    : ScopedFileContent(InstalledDriverFolder() + L"\\ZJINST.DAT",
                        SampleInstallData(std::map<std::string, std::optional<std::string>>(
                            changes.begin(), changes.end()))) {}

ScopedScenario::ScopedScenario(const std::string& text) {
    // The name depends only on the process id, so a test program has one scenario file at a time.
    m_path = TempFolder() + L"zeltest-" + std::to_wstring(GetCurrentProcessId()) + L".scn";
    WriteFileBytes(m_path, text);
    SetEnvironmentVariableW(L"ZEL_SIM_SCENARIO", m_path.c_str());
}

ScopedScenario::~ScopedScenario() {
    SetEnvironmentVariableW(L"ZEL_SIM_SCENARIO", nullptr);
    DeleteFileW(m_path.c_str());
}

std::string SampleScenario(const std::string& deviceId, const std::string& channels,
                           const std::string& extraLines) {
    return "printer KAVRO ZJ5000 series\n"
           "port FILE:\n"
           "deviceid " +
           deviceId + "\n" + channels +
           "status 0 text @BDC ST\\r\\nST:04;IQ:4B283C14;\\r\\n\\x0C\n" + extraLines;
}

void DeleteMachineKeyTree(const std::wstring& key, REGSAM view) {
    HKEY opened = nullptr;
    // RegDeleteTreeW with a null subkey empties the key first, because RegDeleteKeyExW cannot
    // remove a key that still has subkeys. A missing key makes both calls fail quietly.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | view, &opened) ==
        ERROR_SUCCESS) {
        RegDeleteTreeW(opened, nullptr);
        RegCloseKey(opened);
    }
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
}

void DeleteServiceIfPresent(const wchar_t* name) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) return;
    SC_HANDLE service = OpenServiceW(manager, name, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE);
    if (service != nullptr) {
        SERVICE_STATUS status{};
        ControlService(service, SERVICE_CONTROL_STOP, &status);
        // The loop polls up to 200 times 50 ms, about 10 seconds, for the service to stop. A
        // failed query ends the wait early, and the service is deleted either way.
        for (int poll = 0; poll < 200; ++poll) {
            if (!QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_STOPPED) {
                break;
            }
            Sleep(50);
        }
        DeleteService(service);
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
}

std::wstring HostPath(const char* path) {
    // For example, "/a/b" becomes "Z:\a\b"; the input is read as UTF-8.
    std::wstring text = L"Z:" + zel::FromUtf8(path);
    for (wchar_t& c : text) {
        if (c == L'/') c = L'\\';
    }
    return text;
}

BOOL CALLBACK TakeVisibleDialog(HWND window, LPARAM result) {
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (IsWindowVisible(window) && std::wstring(className) == L"#32770") {
        *reinterpret_cast<HWND*>(result) = window;
        // Returning FALSE stops the enumeration at the first visible dialog. When no dialog
        // matches, the HWND is left as the caller set it.
        return FALSE;
    }
    return TRUE;
}

ProgramRun RunZelquery(const std::wstring& arguments) {
    ProgramRun run;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    // Only the write end is inherited. After CreateProcess the parent closes its own copy, so
    // ReadFile reports end of file once every holder of the write end has exited.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring commandLine = L"\"" + zelkit::ProgramFolder() + L"zelquery.exe\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD read = 0;
        // Output is drained before waiting, so a child that fills the pipe buffer cannot block
        // while the parent waits for it.
        while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
            run.out.append(buffer, read);
        }
        WaitForSingleObject(process.hProcess, 60000);
        // If the process never started, exitCode keeps 0xFFFFFFFF. If it is still running after 60
        // seconds, GetExitCodeProcess reports STILL_ACTIVE.
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

}  // namespace zeltest
