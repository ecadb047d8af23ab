// Stand-in for the maker's progress interface library: the printer side of print jobs, played
// from the simulated printer's scenario (the job lines of a printer block). The file is named by
// ZEL_SIM_SCENARIO, or is "simprinter.scn" beside this library; it is read at the first open and
// its times count from there. Every set call, and the opens, closes and progress brackets, are
// appended to the file that ZEL_PGI_CALLS names, so tests can see what the monitor asked for.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "kit/common/kit_module.h"
#include "kit/common/log_append.h"
#include "kit/simprinter/job_player.h"
#include "kit/simprinter/scenario.h"

namespace {

using zelkit::JobInfoRead;
using zelkit::JobPlayer;
using zelkit::Scenario;
using zelkit::SimFault;
using zelkit::SimPrinter;

struct PgiState {
    CRITICAL_SECTION lock;
    bool lockMade = false;
    bool scenarioRead = false;
    JobPlayer player;
    DWORD startTick = 0;
};

// A plain global, not a function-local static: the library is loaded and freed per progress run.
PgiState g_state;

struct Locked {
    Locked() { EnterCriticalSection(&g_state.lock); }
    ~Locked() { LeaveCriticalSection(&g_state.lock); }
};

std::wstring ScenarioPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"ZEL_SIM_SCENARIO", path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return path;
    return zelkit::ThisModuleFolder() + L"\\simprinter.scn";
}

std::string Utf8(const wchar_t* text) {
    if (text == nullptr) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return std::string();
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    out.resize(static_cast<size_t>(size - 1));
    return out;
}

std::string ModuleName() {
    const std::wstring path = zelkit::ThisModulePath();
    const size_t slash = path.rfind(L'\\');
    return Utf8((slash == std::wstring::npos ? path : path.substr(slash + 1)).c_str());
}

void LogCall(const char* format, ...) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"ZEL_PGI_CALLS", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    char line[512];
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(line, sizeof(line) - 1, format, args);
    va_end(args);
    if (written <= 0) return;
    std::string text(line, static_cast<size_t>(written) < sizeof(line) - 1
                               ? static_cast<size_t>(written)
                               : sizeof(line) - 2);
    text += "\n";
    zelkit::AppendToLog(path, text);
}

uint32_t Elapsed() { return GetTickCount() - g_state.startTick; }

volatile uintptr_t g_unmappedAddress = 0x10;

// The scenario's fault for an operation, carried out outside the lock. True when it answered.
bool Faulted(const char* operation, const SimPrinter* printer, BOOL* result) {
    SimFault fault;
    {
        Locked locked;
        const SimFault* found =
            zelkit::FindFault(g_state.player.scenario(), printer, operation, Elapsed());
        if (found == nullptr) return false;
        fault = *found;
    }
    switch (fault.kind) {
        case SimFault::Kind::Crash: *reinterpret_cast<volatile int*>(g_unmappedAddress) = 1; break;
        case SimFault::Kind::Throw: RaiseException(0xE06D7363, 0, 0, nullptr); break;
        case SimFault::Kind::Raise: RaiseException(fault.code, 0, 0, nullptr); break;
        case SimFault::Kind::Return: break;
    }
    *result = fault.value;
    return true;
}

int HandleNumber(HANDLE handle) { return static_cast<int>(reinterpret_cast<INT_PTR>(handle)); }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
#ifdef ZEL_PGI_REFUSE_LOAD
        return FALSE;
#else
        // Every variant refuses while the variable says so, to show an interface that cannot
        // be loaded at all; it takes a moment first, as a library that looks for its printer
        // side before it gives up.
        wchar_t refuse[8] = {};
        if (GetEnvironmentVariableW(L"ZEL_PGI_REFUSE", refuse, 8) > 0 && refuse[0] == L'1') {
            Sleep(300);
            return FALSE;
        }
        InitializeCriticalSection(&g_state.lock);
        g_state.lockMade = true;
#endif
    } else if (reason == DLL_PROCESS_DETACH && g_state.lockMade) {
        DeleteCriticalSection(&g_state.lock);
        g_state.lockMade = false;
    }
    return TRUE;
}

HANDLE WINAPI KvmaOpen(LPCWSTR printerName, LPCWSTR portName, DWORD level, DWORD* jobId) {
    const std::string printer = Utf8(printerName);
    const DWORD openedFor = jobId != nullptr ? *jobId : 0;
    int handle = 0;
    {
        Locked locked;
        if (!g_state.scenarioRead) {
            std::string text;
            std::string error;
            Scenario scenario;
            if (!zelkit::ReadFileBytes(ScenarioPath(), &text) ||
                !zelkit::ParseScenario(text, &scenario, &error)) {
                OutputDebugStringA(("progressif: " + error + "\n").c_str());
            }
            g_state.player = JobPlayer(std::move(scenario));
            g_state.scenarioRead = true;
            g_state.startTick = GetTickCount();
        }
    }
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_Open", nullptr, &faultAnswer)) return nullptr;
    {
        Locked locked;
        handle = g_state.player.Open(printer, openedFor);
    }
    LogCall("KVMA_Open %s %s %s %lu %lu %d", ModuleName().c_str(), printer.c_str(),
            Utf8(portName).c_str(), static_cast<unsigned long>(level),
            static_cast<unsigned long>(openedFor), handle);
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle));
}

BOOL WINAPI KvmaClose(HANDLE handle) {
    BOOL result = FALSE;
    {
        Locked locked;
        result = g_state.player.Close(HandleNumber(handle));
    }
    LogCall("KVMA_Close %d %d", HandleNumber(handle), result);
    return result;
}

BOOL WINAPI KvmaTest(HANDLE handle) {
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_Test", nullptr, &faultAnswer)) return faultAnswer;
    Locked locked;
    return g_state.player.Test(HandleNumber(handle), Elapsed());
}

// The job the handle was opened for while it runs, else the first job that runs.
DWORD WINAPI KvmaGetCurrentJob(HANDLE handle) {
    Locked locked;
    return g_state.player.CurrentJob(HandleNumber(handle), Elapsed());
}

BOOL WINAPI KvmaTestJob(HANDLE handle, DWORD progressJob) {
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_TestJob", nullptr, &faultAnswer)) return faultAnswer;
    Locked locked;
    return g_state.player.TestJob(HandleNumber(handle), progressJob, Elapsed());
}

BOOL WINAPI KvmaGetJobInfo(HANDLE handle, DWORD progressJob, DWORD info, void* buffer,
                           DWORD bufferSize, DWORD* returned) {
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_GetJobInfo", nullptr, &faultAnswer)) return faultAnswer;
    Locked locked;
    const JobInfoRead read = g_state.player.GetJobInfo(HandleNumber(handle), progressJob, info,
                                                       buffer != nullptr, bufferSize, Elapsed());
    if (read.sized && returned != nullptr) *returned = read.size;
    if (read.ok) std::memcpy(buffer, read.data.data(), read.data.size());
    return read.ok;
}

BOOL WINAPI KvmaSetJobInfo(HANDLE handle, DWORD progressJob, DWORD info, DWORD* value) {
    BOOL result = FALSE;
    uint32_t spoolerJob = 0;
    const DWORD given = value != nullptr ? *value : 0;
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_SetJobInfo", nullptr, &faultAnswer)) {
        result = faultAnswer;
    } else {
        Locked locked;
        if (value != nullptr &&
            g_state.player.SpoolerJobOf(HandleNumber(handle), progressJob, &spoolerJob)) {
            result = g_state.player.SetJobInfo(HandleNumber(handle), progressJob, info, given);
        }
    }
    LogCall("KVMA_SetJobInfo %lu %lu 0x%lx %d", static_cast<unsigned long>(spoolerJob),
            static_cast<unsigned long>(info), static_cast<unsigned long>(given), result);
    return result;
}

BOOL WINAPI KvmaStartProgress(HANDLE handle, DWORD progressJob) {
    Locked locked;
    uint32_t spoolerJob = 0;
    const BOOL known = g_state.player.SpoolerJobOf(HandleNumber(handle), progressJob, &spoolerJob);
    LogCall("KVMA_StartProgress %lu", static_cast<unsigned long>(spoolerJob));
    return known;
}

BOOL WINAPI KvmaEndProgress(HANDLE handle, DWORD progressJob) {
    Locked locked;
    uint32_t spoolerJob = 0;
    const BOOL known = g_state.player.SpoolerJobOf(HandleNumber(handle), progressJob, &spoolerJob);
    LogCall("KVMA_EndProgress %lu", static_cast<unsigned long>(spoolerJob));
    return known;
}

}  // extern "C"
