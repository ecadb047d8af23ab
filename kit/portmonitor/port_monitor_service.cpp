// ZLPMSRV.EXE: the stand-in of the print server's port monitor progress service. It serves the
// progress service interface over local RPC under an endpoint named as the service, registered
// with the endpoint mapper, and answers from a small job table; every call is written to a log
// file so that tests can see what the client sent.
//
// ZLPMSRV.EXE SERVICE-NAME JOB-TABLE LOG-FILE
//
// The job table, one statement a line ("#" starts a comment):
//   job SPOOLER-ID [sheets CURRENT/COUNT] [progress DONE/TOTAL] [remaining SECONDS]
//       [status BITS] [wait BITS] [document TEXT TO THE END OF THE LINE]
//   fail load                      ProgressLoad answers 0 and gives no context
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
#include <vector>

extern "C" {
#include "progress_service.h"
}

namespace {

struct TableJob {
    unsigned long spoolerId = 0;
    unsigned long currentSheet = 0, sheetCount = 0;
    unsigned long progressDone = 0, progressTotal = 0;
    unsigned long remaining = 0;
    bool remainingKnown = false;
    unsigned long status = 0;
    unsigned long wait = 0;
    std::wstring document;
    bool ended = false;
};

struct Instance {
    std::wstring printer;
    std::wstring library;
};

std::mutex g_lock;
std::vector<TableJob> g_jobs;
bool g_failLoad = false;
FILE* g_log = nullptr;
constexpr unsigned long kProgressIdBase = 100;
constexpr unsigned long kOpenHandle = 0x51;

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

bool ReadTable(const wchar_t* path) {
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "fail") {
            g_failLoad = true;
            continue;
        }
        if (word != "job") return false;
        TableJob job;
        if (!(words >> job.spoolerId)) return false;
        while (words >> word) {
            char slash = 0;
            if (word == "sheets") {
                words >> job.currentSheet >> slash >> job.sheetCount;
            } else if (word == "progress") {
                words >> job.progressDone >> slash >> job.progressTotal;
            } else if (word == "remaining") {
                words >> job.remaining;
                job.remainingKnown = true;
            } else if (word == "status") {
                words >> std::hex >> job.status >> std::dec;
            } else if (word == "wait") {
                words >> std::hex >> job.wait >> std::dec;
            } else if (word == "document") {
                std::string rest;
                std::getline(words >> std::ws, rest);
                job.document.assign(rest.begin(), rest.end());
            } else {
                return false;
            }
            if (!words && !words.eof()) return false;
        }
        g_jobs.push_back(job);
    }
    return true;
}

TableJob* JobByProgressId(unsigned long progressId) {
    if (progressId < kProgressIdBase || progressId - kProgressIdBase >= g_jobs.size()) {
        return nullptr;
    }
    return &g_jobs[progressId - kProgressIdBase];
}

template <class T>
unsigned long Put(unsigned char* buffer, unsigned long size, const T& value, unsigned long* out) {
    *out = sizeof(T);
    if (size < sizeof(T)) return 0;
    memcpy(buffer, &value, sizeof(T));
    return 1;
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
    if (g_failLoad) return 0;
    *context = new Instance{printerName, libraryName};
    return 1;
}

LONG __cdecl ProgressFree(PROGRESS_CONTEXT* context) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("free");
    delete static_cast<Instance*>(*context);
    *context = nullptr;
    return 1;
}

void __RPC_USER PROGRESS_CONTEXT_rundown(PROGRESS_CONTEXT context) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("rundown");
    delete static_cast<Instance*>(context);
}

ULONG __cdecl ProgressOpen(PROGRESS_CONTEXT, const wchar_t* printerName, const wchar_t* portName,
                           ULONG level, ULONG jobIdSize, const unsigned char* jobId) {
    std::lock_guard<std::mutex> lock(g_lock);
    unsigned long job = 0;
    if (jobIdSize == sizeof(job)) memcpy(&job, jobId, sizeof(job));
    Log("open %s %s %lu %lu %lu", Narrow(printerName).c_str(), Narrow(portName).c_str(),
        static_cast<unsigned long>(level), static_cast<unsigned long>(jobIdSize), job);
    for (const TableJob& listed : g_jobs) {
        if (listed.spoolerId == job) return kOpenHandle;
    }
    return 0;
}

LONG __cdecl ProgressClose(PROGRESS_CONTEXT) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("close");
    return 1;
}

LONG __cdecl ProgressTest(PROGRESS_CONTEXT) {
    std::lock_guard<std::mutex> lock(g_lock);
    LONG running = 0;
    for (const TableJob& job : g_jobs) running += job.ended ? 0 : 1;
    Log("test %ld", static_cast<long>(running));
    return running;
}

ULONG __cdecl ProgressGetCurrentJob(PROGRESS_CONTEXT) {
    std::lock_guard<std::mutex> lock(g_lock);
    for (size_t index = 0; index < g_jobs.size(); ++index) {
        if (!g_jobs[index].ended) return static_cast<ULONG>(kProgressIdBase + index);
    }
    return 0;
}

LONG __cdecl ProgressTestJob(PROGRESS_CONTEXT, ULONG progressId) {
    std::lock_guard<std::mutex> lock(g_lock);
    const TableJob* job = JobByProgressId(progressId);
    return job != nullptr && !job->ended ? 1 : 0;
}

LONG __cdecl ProgressSetJobInfo(PROGRESS_CONTEXT, ULONG progressId, ULONG info, ULONG dataSize,
                                const unsigned char* data) {
    std::lock_guard<std::mutex> lock(g_lock);
    std::string shown;
    char hex[4];
    for (ULONG index = 0; index < dataSize; ++index) {
        snprintf(hex, sizeof(hex), "%02x", data[index]);
        shown += hex;
    }
    Log("set %lu %lu %lu %s", static_cast<unsigned long>(progressId),
        static_cast<unsigned long>(info), static_cast<unsigned long>(dataSize), shown.c_str());
    return JobByProgressId(progressId) != nullptr ? 1 : 0;
}

LONG __cdecl ProgressGetJobInfo(PROGRESS_CONTEXT, ULONG progressId, ULONG info, ULONG bufferSize,
                                unsigned char* buffer, ULONG* returnedSize) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("get %lu %lu %lu", static_cast<unsigned long>(progressId), static_cast<unsigned long>(info),
        static_cast<unsigned long>(bufferSize));
    unsigned long returned = 0;
    *returnedSize = 0;
    const TableJob* job = JobByProgressId(progressId);
    if (job == nullptr) return 0;
    unsigned long answer = 0;
    switch (info) {
        case 3: answer = Put(buffer, bufferSize, job->spoolerId, &returned); break;
        case 101: answer = Put(buffer, bufferSize, job->status, &returned); break;
        case 102: {
            const unsigned long sheets[2] = {job->currentSheet, job->sheetCount};
            answer = Put(buffer, bufferSize, sheets, &returned);
            break;
        }
        case 103: {
            const unsigned long progress[2] = {job->progressDone, job->progressTotal};
            answer = Put(buffer, bufferSize, progress, &returned);
            break;
        }
        case 104:
            if (!job->remainingKnown) return 0;
            answer = Put(buffer, bufferSize, job->remaining, &returned);
            break;
        case 203: answer = Put(buffer, bufferSize, job->wait, &returned); break;
        case 23: {
            wchar_t document[65] = {};
            wcsncpy(document, job->document.c_str(), 64);
            unsigned char bytes[130] = {};
            memcpy(bytes, document, sizeof(bytes));
            answer = Put(buffer, bufferSize, bytes, &returned);
            break;
        }
        default: return 0;
    }
    *returnedSize = returned;
    return static_cast<LONG>(answer);
}

LONG __cdecl ProgressStartProgress(PROGRESS_CONTEXT, ULONG progressId) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("start %lu", static_cast<unsigned long>(progressId));
    return JobByProgressId(progressId) != nullptr ? 1 : 0;
}

LONG __cdecl ProgressEndProgress(PROGRESS_CONTEXT, ULONG progressId) {
    std::lock_guard<std::mutex> lock(g_lock);
    Log("end %lu", static_cast<unsigned long>(progressId));
    TableJob* job = JobByProgressId(progressId);
    if (job == nullptr) return 0;
    job->ended = true;
    return 1;
}

}  // extern "C"

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        fwprintf(stderr, L"usage: ZLPMSRV.EXE SERVICE-NAME JOB-TABLE LOG-FILE\n");
        return 2;
    }
    const std::wstring service = argv[1];
    if (!ReadTable(argv[2])) {
        fwprintf(stderr, L"ZLPMSRV: cannot read the job table %ls\n", argv[2]);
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
