// ZLPMSRV.EXE: the stand-in of the print server's port monitor progress service. It serves the
// progress service interface over local RPC under an endpoint named as the service, registered
// with the endpoint mapper, and plays the job lines of a simulated printer scenario as the
// progress interface stand-in does (times count from the first open); every call is written to a
// log file so that tests can see what the client sent.
//
// ZLPMSRV.EXE SERVICE-NAME SCENARIO-FILE LOG-FILE
//
// A fault in the scenario for "ProgressLoad" fails the load (no context given); faults for
// "KVMA_Open", "KVMA_Test", "KVMA_TestJob", "KVMA_GetJobInfo" and "KVMA_SetJobInfo" make that
// call answer the fault's value (any kind: a service answers, it does not end).
// Named events "Local\ZLPMSRV-<service>-ready" (set once it listens) and
// "Local\ZLPMSRV-<service>-stop" (the service ends when it is set).
#include <windows.h>

#include <rpc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

#include "kit/simprinter/job_player.h"
#include "kit/simprinter/scenario.h"

extern "C" {
#include "progress_service.h"
}

namespace {

using zelkit::JobInfoRead;
using zelkit::JobPlayer;
using zelkit::SimFault;

// A load of the interface: the handle of its open printer, if any.
struct Instance {
    std::wstring printer;
    std::wstring library;
    int handle = 0;
};

std::mutex g_lock;
JobPlayer g_player;
bool g_opened = false;
DWORD g_startTick = 0;
FILE* g_log = nullptr;

void Log(const char* format, ...) {
    if (g_log == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    vfprintf(g_log, format, arguments);
    va_end(arguments);
    fputc('\n', g_log);
    fflush(g_log);
}

std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

bool ReadScenario(const wchar_t* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    zelkit::Scenario scenario;
    std::string error;
    if (!zelkit::ParseScenario(text.str(), &scenario, &error)) {
        fprintf(stderr, "ZLPMSRV: %s\n", error.c_str());
        return false;
    }
    g_player = JobPlayer(std::move(scenario));
    return true;
}

// Under the lock: milliseconds since the first open.
uint32_t Elapsed() { return g_opened ? GetTickCount() - g_startTick : 0; }

// Under the lock: the scenario's fault for an operation, answered with its value.
bool Faulted(const char* operation, LONG* answer) {
    const SimFault* fault = zelkit::FindFault(g_player.scenario(), nullptr, operation, Elapsed());
    if (fault == nullptr) return false;
    *answer = fault->kind == SimFault::Kind::Return ? fault->value : 0;
    return true;
}

int HandleOf(PROGRESS_CONTEXT context) {
    return context != nullptr ? static_cast<Instance*>(context)->handle : 0;
}

}  // namespace

extern "C" {

LONG __cdecl ServiceReserved0(handle_t) { return 0; }
LONG __cdecl ServiceReserved3(handle_t) { return 0; }
LONG __cdecl ServiceReserved4(handle_t) { return 0; }
LONG __cdecl ServiceReserved5(handle_t) { return 0; }
LONG __cdecl ServiceReserved9(handle_t) { return 0; }
LONG __cdecl ServiceReserved10(handle_t) { return 0; }
LONG __cdecl ServiceReserved14(handle_t) { return 0; }

LONG __cdecl ProgressLoad(handle_t, PROGRESS_CONTEXT* context, const wchar_t* printerName,
                          const wchar_t* libraryName) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("load %s %s", Narrow(printerName).c_str(), Narrow(libraryName).c_str());
    *context = nullptr;
    LONG answer = 0;
    if (Faulted("ProgressLoad", &answer)) return answer;
    *context = new Instance{printerName, libraryName, 0};
    return 1;
}

LONG __cdecl ProgressFree(PROGRESS_CONTEXT* context) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("free");
    Instance* instance = static_cast<Instance*>(*context);
    if (instance != nullptr) g_player.Close(instance->handle);
    delete instance;
    *context = nullptr;
    return 1;
}

void __RPC_USER PROGRESS_CONTEXT_rundown(PROGRESS_CONTEXT context) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("rundown");
    Instance* instance = static_cast<Instance*>(context);
    if (instance != nullptr) g_player.Close(instance->handle);
    delete instance;
}

// The handle is the player's: the calls after it name only the context, which keeps it.
ULONG __cdecl ProgressOpen(PROGRESS_CONTEXT context, const wchar_t* printerName,
                           const wchar_t* portName, ULONG level, ULONG jobIdSize,
                           const unsigned char* jobId) {
    std::lock_guard<std::mutex> lock(g_lock);
    unsigned long job = 0;
    if (jobIdSize == sizeof(job)) memcpy(&job, jobId, sizeof(job));
    Log("open %s %s %lu %lu %lu", Narrow(printerName).c_str(), Narrow(portName).c_str(),
        static_cast<unsigned long>(level), static_cast<unsigned long>(jobIdSize), job);
    if (!g_opened) {
        g_opened = true;
        g_startTick = GetTickCount();
    }
    LONG answer = 0;
    if (context == nullptr || Faulted("KVMA_Open", &answer)) return 0;
    Instance* instance = static_cast<Instance*>(context);
    g_player.Close(instance->handle);
    instance->handle = g_player.Open(Narrow(printerName), static_cast<uint32_t>(job));
    return static_cast<ULONG>(instance->handle);
}

LONG __cdecl ProgressClose(PROGRESS_CONTEXT context) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("close");
    if (context == nullptr) return 0;
    Instance* instance = static_cast<Instance*>(context);
    const bool closed = g_player.Close(instance->handle);
    instance->handle = 0;
    return closed ? 1 : 0;
}

LONG __cdecl ProgressTest(PROGRESS_CONTEXT context) {
    std::lock_guard<std::mutex> lock(g_lock);
    LONG answer = 0;
    if (!Faulted("KVMA_Test", &answer)) answer = g_player.Test(HandleOf(context), Elapsed());
    Log("test %ld", static_cast<long>(answer));
    return answer;
}

ULONG __cdecl ProgressGetCurrentJob(PROGRESS_CONTEXT context) {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_player.CurrentJob(HandleOf(context), Elapsed());
}

LONG __cdecl ProgressTestJob(PROGRESS_CONTEXT context, ULONG progressId) {
    std::lock_guard<std::mutex> lock(g_lock);
    LONG answer = 0;
    if (Faulted("KVMA_TestJob", &answer)) return answer;
    return g_player.TestJob(HandleOf(context), progressId, Elapsed()) ? 1 : 0;
}

LONG __cdecl ProgressSetJobInfo(PROGRESS_CONTEXT context, ULONG progressId, ULONG info,
                                ULONG dataSize, const unsigned char* data) {
    std::lock_guard<std::mutex> lock(g_lock);
    std::string shown;
    char hex[4];
    for (ULONG index = 0; index < dataSize; ++index) {
        snprintf(hex, sizeof(hex), "%02x", data[index]);
        shown += hex;
    }
    Log("set %lu %lu %lu %s", static_cast<unsigned long>(progressId),
        static_cast<unsigned long>(info), static_cast<unsigned long>(dataSize), shown.c_str());
    LONG answer = 0;
    if (Faulted("KVMA_SetJobInfo", &answer)) return answer;
    uint32_t value = 0;
    if (dataSize >= sizeof(value)) memcpy(&value, data, sizeof(value));
    return g_player.SetJobInfo(HandleOf(context), progressId, info, value) ? 1 : 0;
}

LONG __cdecl ProgressGetJobInfo(PROGRESS_CONTEXT context, ULONG progressId, ULONG info,
                                ULONG bufferSize, unsigned char* buffer, ULONG* returnedSize) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("get %lu %lu %lu", static_cast<unsigned long>(progressId), static_cast<unsigned long>(info),
        static_cast<unsigned long>(bufferSize));
    *returnedSize = 0;
    LONG answer = 0;
    if (Faulted("KVMA_GetJobInfo", &answer)) return answer;
    const JobInfoRead read =
        g_player.GetJobInfo(HandleOf(context), progressId, info,
                            buffer != nullptr && bufferSize > 0, bufferSize, Elapsed());
    if (read.sized) *returnedSize = read.size;
    if (read.ok) memcpy(buffer, read.data.data(), read.data.size());
    return read.ok ? 1 : 0;
}

LONG __cdecl ProgressStartProgress(PROGRESS_CONTEXT context, ULONG progressId) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("start %lu", static_cast<unsigned long>(progressId));
    uint32_t spoolerJob = 0;
    return g_player.SpoolerJobOf(HandleOf(context), progressId, &spoolerJob) ? 1 : 0;
}

LONG __cdecl ProgressEndProgress(PROGRESS_CONTEXT context, ULONG progressId) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("end %lu", static_cast<unsigned long>(progressId));
    uint32_t spoolerJob = 0;
    return g_player.SpoolerJobOf(HandleOf(context), progressId, &spoolerJob) ? 1 : 0;
}

}  // extern "C"

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        fwprintf(stderr, L"usage: ZLPMSRV.EXE SERVICE-NAME SCENARIO-FILE LOG-FILE\n");
        return 2;
    }
    const std::wstring service = argv[1];
    if (!ReadScenario(argv[2])) {
        fwprintf(stderr, L"ZLPMSRV: cannot read the scenario %ls\n", argv[2]);
        return 2;
    }
    g_log = _wfopen(argv[3], L"a");
    const std::wstring events = L"Local\\ZLPMSRV-" + service;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (events + L"-ready").c_str());
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, (events + L"-stop").c_str());
    if (ready == nullptr || stop == nullptr) return 1;

    RPC_STATUS status = RpcServerUseProtseqEpW(
        reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(L"ncalrpc")),
        RPC_C_PROTSEQ_MAX_REQS_DEFAULT,
        reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(service.c_str())), nullptr);
    if (status == RPC_S_OK)
        status = RpcServerRegisterIf(ZelProgressService_v1_0_s_ifspec, nullptr, nullptr);
    RPC_BINDING_VECTOR* bindings = nullptr;
    if (status == RPC_S_OK) status = RpcServerInqBindings(&bindings);
    // The client binds without an endpoint: the endpoint mapper tells it this one.
    if (status == RPC_S_OK) {
        status = RpcEpRegisterW(ZelProgressService_v1_0_s_ifspec, bindings, nullptr, nullptr);
    }
    if (status == RPC_S_OK) status = RpcServerListen(1, RPC_C_LISTEN_MAX_CALLS_DEFAULT, TRUE);
    if (status != RPC_S_OK) {
        Log("error %lu", static_cast<unsigned long>(status));
        fwprintf(stderr, L"ZLPMSRV: RPC status %lu\n", static_cast<unsigned long>(status));
        return 1;
    }
    Log("listening %s", Narrow(service.c_str()).c_str());
    SetEvent(ready);
    WaitForSingleObject(stop, INFINITE);
    RpcEpUnregister(ZelProgressService_v1_0_s_ifspec, bindings, nullptr);
    RpcBindingVectorFree(&bindings);
    RpcMgmtStopServerListening(nullptr);
    RpcMgmtWaitServerListen();
    RpcServerUnregisterIf(ZelProgressService_v1_0_s_ifspec, nullptr, FALSE);
    Log("stopped");
    if (g_log != nullptr) fclose(g_log);
    return 0;
}
