// ZLSRV.EXE, the stand-in of the driver's monitoring service program. It installs and removes a
// real service in the service control manager, whose program is itself:
//
//   ZLSRV.EXE /IS [/N:NAME]   creates the service NAME (on demand start) and starts it
//   ZLSRV.EXE /R [/N:NAME]    stops the service (waiting up to 10 s) and deletes it
//   ZLSRV.EXE /SERVICE NAME   the service itself: runs until it is told to stop
//
// NAME is the option's, else ZEL_MONITOR_SERVICE_NAME's, else "KAVRO_PM_RPCV2_01". When
// ZEL_MONITOR_SERVICE_LOG names a file, each "/IS" and "/R" appends one UTF-8 line to it:
// "install NAME by PROGRAM: ok" or "remove NAME by PROGRAM: failed, error N" (PROGRAM is this
// program's full path). Exit code 0 on success, 1 otherwise.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "kit/common/log_append.h"
#include "kit/common/program_records.h"

namespace {

constexpr wchar_t kDefaultName[] = L"KAVRO_PM_RPCV2_01";
constexpr DWORD kStopPollMs = 100;
constexpr int kStopPolls = 100;

std::wstring OwnPath() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::wstring(path.data(), length);
}

void Record(const std::wstring& line) {
    zelkit::AppendUtf8(zelkit::Environment(L"ZEL_MONITOR_SERVICE_LOG"), line + L"\n");
}

// ---- The service ---------------------------------------------------------------------------

std::wstring g_serviceName;
SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HANDLE g_stopEvent = nullptr;

void Report(DWORD state) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    SetServiceStatus(g_statusHandle, &status);
}

DWORD WINAPI ServiceControl(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(g_stopEvent);
    }
    return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, wchar_t**) {
    g_statusHandle = RegisterServiceCtrlHandlerExW(g_serviceName.c_str(), ServiceControl, nullptr);
    if (g_statusHandle == nullptr) return;
    Report(SERVICE_RUNNING);
    WaitForSingleObject(g_stopEvent, INFINITE);
    Report(SERVICE_STOPPED);
}

int RunService(const std::wstring& name) {
    g_serviceName = name;
    g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SERVICE_TABLE_ENTRYW table[] = {{&g_serviceName[0], ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}

// ---- Installing and removing ---------------------------------------------------------------

class ServiceHandle {
  public:
    explicit ServiceHandle(SC_HANDLE handle) : m_handle(handle) {}
    ~ServiceHandle() {
        if (m_handle != nullptr) CloseServiceHandle(m_handle);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    SC_HANDLE Get() const { return m_handle; }

  private:
    SC_HANDLE m_handle;
};

// NO_ERROR, or the error of the step that failed.
DWORD Install(const std::wstring& name) {
    ServiceHandle manager(
        OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (manager.Get() == nullptr) return GetLastError();
    const std::wstring binary = L"\"" + OwnPath() + L"\" /SERVICE \"" + name + L"\"";
    SC_HANDLE created = CreateServiceW(
        manager.Get(), name.c_str(), name.c_str(), SERVICE_START | SERVICE_QUERY_STATUS,
        SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, binary.c_str(),
        nullptr, nullptr, nullptr, nullptr, nullptr);
    if (created == nullptr && GetLastError() == ERROR_SERVICE_EXISTS) {
        created = OpenServiceW(manager.Get(), name.c_str(), SERVICE_START | SERVICE_QUERY_STATUS);
    }
    ServiceHandle service(created);
    if (service.Get() == nullptr) return GetLastError();
    if (StartServiceW(service.Get(), 0, nullptr)) return NO_ERROR;
    const DWORD error = GetLastError();
    return error == ERROR_SERVICE_ALREADY_RUNNING ? NO_ERROR : error;
}

DWORD Remove(const std::wstring& name) {
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (manager.Get() == nullptr) return GetLastError();
    ServiceHandle service(
        OpenServiceW(manager.Get(), name.c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
    if (service.Get() == nullptr) return GetLastError();
    SERVICE_STATUS status{};
    ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
    for (int poll = 0; poll < kStopPolls; ++poll) {
        if (!QueryServiceStatus(service.Get(), &status) ||
            status.dwCurrentState == SERVICE_STOPPED) {
            break;
        }
        Sleep(kStopPollMs);
    }
    return DeleteService(service.Get()) ? NO_ERROR : GetLastError();
}

bool IsOption(const wchar_t* argument, const wchar_t* option) {
    return lstrcmpiW(argument, option) == 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return 1;
    std::vector<std::wstring> args(arguments + 1, arguments + count);
    LocalFree(arguments);

    if (args.size() >= 2 && IsOption(args[0].c_str(), L"/SERVICE")) return RunService(args[1]);

    std::wstring name = zelkit::Environment(L"ZEL_MONITOR_SERVICE_NAME");
    int action = 0;  // 1 install, 2 remove
    for (const std::wstring& arg : args) {
        if (IsOption(arg.c_str(), L"/IS")) {
            action = 1;
        } else if (IsOption(arg.c_str(), L"/R")) {
            action = 2;
        } else if (arg.size() > 3 &&
                   (arg.compare(0, 3, L"/N:") == 0 || arg.compare(0, 3, L"/n:") == 0)) {
            name = arg.substr(3);
        }
    }
    if (name.empty()) name = kDefaultName;
    if (action == 0) return 1;
    const DWORD error = action == 1 ? Install(name) : Remove(name);
    Record(
        std::wstring(action == 1 ? L"install " : L"remove ") + name + L" by " + OwnPath() +
        (error == NO_ERROR ? std::wstring(L": ok") : L": failed, error " + std::to_wstring(error)));
    return error == NO_ERROR ? 0 : 1;
}
