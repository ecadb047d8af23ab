// Stand-in for the printing side of the driver: while a job is processed it holds the printer's
// printing marker ("ZLMS_" + printer name, backslashes as slashes) and asks the monitor library
// for the printer's status every second through the monitoring exports, which store each reply
// for the status window. It ends when the named event is set, or after two minutes.
//   ZLPRSIDE.EXE PRINTER DRIVER PORT MODEL STOP-EVENT
// ZEL_HOST_MONITOR may name the monitor library; otherwise zelmon.dll beside the program, then
// by name. Each status that changes is printed as "printing side: status N".
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using MonitoringStartFn = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR,
                                       LPCVOID);
using GetChannelFn = int(WINAPI*)(DWORD*);
using GetStatusFn = int(WINAPI*)(int, BYTE*, BYTE*, BYTE*, int*, int*);
using MonitoringEndFn = int(WINAPI*)();

constexpr DWORD kPollMs = 1000;
constexpr DWORD kLongestRunMs = 120000;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

HMODULE LoadMonitorLibrary() {
    const std::wstring named = Environment(L"ZEL_HOST_MONITOR");
    if (!named.empty()) return LoadLibraryW(named.c_str());
    wchar_t self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        std::wstring beside(self, length);
        beside = beside.substr(0, beside.rfind(L'\\') + 1) + L"zelmon.dll";
        if (HMODULE module = LoadLibraryW(beside.c_str())) return module;
    }
    return LoadLibraryW(L"zelmon.dll");
}

template <class Fn>
Fn Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: ZLPRSIDE.EXE PRINTER DRIVER PORT MODEL STOP-EVENT\n");
        return 2;
    }
    const std::wstring printer = argv[1];
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, argv[5]);
    HMODULE monitor = LoadMonitorLibrary();
    if (stop == nullptr || monitor == nullptr) {
        std::fprintf(stderr, "the monitor library could not be loaded\n");
        return 1;
    }
    const auto start = Bind<MonitoringStartFn>(monitor, "PrMonitoringStart");
    const auto getChannel = Bind<GetChannelFn>(monitor, "PrGetChannel");
    const auto getStatus = Bind<GetStatusFn>(monitor, "PrGetStatus");
    const auto end = Bind<MonitoringEndFn>(monitor, "PrMonitoringEnd");
    if (start == nullptr || getChannel == nullptr || getStatus == nullptr || end == nullptr) {
        std::fprintf(stderr, "the monitor library lacks the monitoring exports\n");
        return 1;
    }

    std::wstring markerName = L"ZLMS_" + printer;
    for (wchar_t& c : markerName) {
        if (c == L'\\') c = L'/';
    }
    HANDLE marker = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                       markerName.c_str());
    if (start(nullptr, printer.c_str(), argv[2], argv[3], argv[4], L"", L"", nullptr) != 0) {
        std::printf("  printing side: monitoring could not start\n");
        if (marker != nullptr) CloseHandle(marker);
        return 1;
    }
    DWORD channel = 0;
    getChannel(&channel);
    int lastStatus = 0;
    const ULONGLONG until = GetTickCount64() + kLongestRunMs;
    do {
        BYTE popup = 0;
        BYTE sound = 0;
        BYTE printing = 0;
        int statusNo = 0;
        int simpleNo = 0;
        if (getStatus(0, &popup, &sound, &printing, &statusNo, &simpleNo) == 1 &&
            statusNo != lastStatus) {
            std::printf("  printing side: status %d\n", statusNo);
            std::fflush(stdout);
            lastStatus = statusNo;
        }
    } while (WaitForSingleObject(stop, kPollMs) == WAIT_TIMEOUT && GetTickCount64() < until);
    if (marker != nullptr) CloseHandle(marker);
    end();
    CloseHandle(stop);
    return 0;
}
