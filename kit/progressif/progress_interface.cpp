// Stand-in for the maker's progress interface library: the printer side of print jobs, played
// from the simulated printer's scenario (the job lines of a printer block). The file is named by
// ZEL_SIM_SCENARIO, or is "simprinter.scn" beside this library; it is read at the first open and
// its times count from there. Every set call, and the opens, closes and progress brackets, are
// appended to the file that ZEL_PGI_CALLS names, so tests can see what the monitor asked for.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kit/common/kit_module.h"
#include "kit/simprinter/scenario.h"

namespace {

using zelkit::Scenario;
using zelkit::SimFault;
using zelkit::SimJob;
using zelkit::SimJobState;
using zelkit::SimPrinter;

// Progress job IDs are the interface's own: this base plus the job's place in its printer block.
constexpr DWORD kProgressJobBase = 0x100;

struct JobRuntime {
    bool deleted = false;
    bool paused = false;
    uint32_t pendingWaits = 0;
    size_t nextWait = 0;
};

struct OpenHandle {
    size_t printer = 0;
    DWORD openedFor = 0;  // the spooler job the handle was opened for
};

struct PgiState {
    CRITICAL_SECTION lock;
    bool lockMade = false;
    bool scenarioRead = false;
    Scenario scenario;
    DWORD startTick = 0;
    int nextHandle = 1;
    std::map<int, OpenHandle> handles;
    std::map<std::pair<size_t, size_t>, JobRuntime> jobs;  // by printer and job index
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

std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], size);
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
    HANDLE file =
        CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD done = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(file);
}

uint32_t Elapsed() { return GetTickCount() - g_state.startTick; }

volatile uintptr_t g_unmappedAddress = 0x10;

// The scenario's fault for an operation, carried out outside the lock. True when it answered.
bool Faulted(const char* operation, const SimPrinter* printer, BOOL* result) {
    SimFault fault;
    {
        Locked locked;
        const SimFault* found = zelkit::FindFault(g_state.scenario, printer, operation, Elapsed());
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

// Under the lock.
const SimPrinter* PrinterOf(HANDLE handle, OpenHandle* open = nullptr) {
    const auto found = g_state.handles.find(static_cast<int>(reinterpret_cast<INT_PTR>(handle)));
    if (found == g_state.handles.end()) return nullptr;
    if (open != nullptr) *open = found->second;
    return &g_state.scenario.printers[found->second.printer];
}

// Under the lock: whether a job runs now.
bool IsActive(size_t printer, size_t index) {
    const SimJob& job = g_state.scenario.printers[printer].jobs[index];
    const uint32_t now = Elapsed();
    return now >= job.startMs && now < job.endMs && !g_state.jobs[{printer, index}].deleted;
}

// Under the lock: the job of a progress job ID on the handle's printer.
bool JobOf(HANDLE handle, DWORD progressJob, size_t* printer, size_t* index) {
    OpenHandle open;
    const SimPrinter* found = PrinterOf(handle, &open);
    if (found == nullptr || progressJob < kProgressJobBase ||
        progressJob - kProgressJobBase >= found->jobs.size()) {
        return false;
    }
    *printer = open.printer;
    *index = progressJob - kProgressJobBase;
    return true;
}

// Copies an answer out when it fits the buffer.
BOOL Answer(const void* data, DWORD size, void* buffer, DWORD bufferSize, DWORD* returned) {
    if (returned != nullptr) *returned = size;
    if (buffer == nullptr || bufferSize < size) return FALSE;
    std::memcpy(buffer, data, size);
    return TRUE;
}

// A text as the interface gives it: UTF-16, as much as the buffer holds, its zero only when room
// is left (a careless library fills the buffer to its end).
BOOL AnswerText(const std::string& text, void* buffer, DWORD bufferSize, DWORD* returned) {
    const std::wstring wide = Wide(text);
    const DWORD capacity = bufferSize / sizeof(wchar_t);
    if (buffer == nullptr || capacity == 0) return FALSE;
    const DWORD units =
        static_cast<DWORD>(wide.size()) < capacity ? static_cast<DWORD>(wide.size()) + 1 : capacity;
    std::wstring out = wide;
    out.resize(units, L'\0');
    return Answer(out.data(), units * sizeof(wchar_t), buffer, bufferSize, returned);
}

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
            if (!zelkit::ReadFileBytes(ScenarioPath(), &text) ||
                !zelkit::ParseScenario(text, &g_state.scenario, &error)) {
                OutputDebugStringA(("progressif: " + error + "\n").c_str());
            }
            g_state.scenarioRead = true;
            g_state.startTick = GetTickCount();
        }
    }
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_Open", nullptr, &faultAnswer)) return nullptr;
    {
        Locked locked;
        for (size_t i = 0; i < g_state.scenario.printers.size(); ++i) {
            if (lstrcmpiA(g_state.scenario.printers[i].name.c_str(), printer.c_str()) == 0) {
                handle = g_state.nextHandle++;
                g_state.handles[handle] = {i, openedFor};
                break;
            }
        }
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
        result = g_state.handles.erase(static_cast<int>(reinterpret_cast<INT_PTR>(handle))) > 0;
    }
    LogCall("KVMA_Close %d %d", static_cast<int>(reinterpret_cast<INT_PTR>(handle)), result);
    return result;
}

BOOL WINAPI KvmaTest(HANDLE handle) {
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_Test", nullptr, &faultAnswer)) return faultAnswer;
    Locked locked;
    OpenHandle open;
    const SimPrinter* printer = PrinterOf(handle, &open);
    if (printer == nullptr) return FALSE;
    for (size_t i = 0; i < printer->jobs.size(); ++i) {
        if (IsActive(open.printer, i)) return TRUE;
    }
    return FALSE;
}

// The job the handle was opened for while it runs, else the first job that runs.
DWORD WINAPI KvmaGetCurrentJob(HANDLE handle) {
    Locked locked;
    OpenHandle open;
    const SimPrinter* printer = PrinterOf(handle, &open);
    if (printer == nullptr) return 0;
    DWORD first = 0;
    for (size_t i = 0; i < printer->jobs.size(); ++i) {
        if (!IsActive(open.printer, i)) continue;
        const DWORD id = kProgressJobBase + static_cast<DWORD>(i);
        if (printer->jobs[i].spoolerJobId == open.openedFor) return id;
        if (first == 0) first = id;
    }
    return first;
}

BOOL WINAPI KvmaTestJob(HANDLE handle, DWORD progressJob) {
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_TestJob", nullptr, &faultAnswer)) return faultAnswer;
    Locked locked;
    size_t printer = 0;
    size_t index = 0;
    return JobOf(handle, progressJob, &printer, &index) && IsActive(printer, index);
}

BOOL WINAPI KvmaGetJobInfo(HANDLE handle, DWORD progressJob, DWORD info, void* buffer,
                           DWORD bufferSize, DWORD* returned) {
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_GetJobInfo", nullptr, &faultAnswer)) return faultAnswer;
    Locked locked;
    size_t printer = 0;
    size_t index = 0;
    if (!JobOf(handle, progressJob, &printer, &index)) return FALSE;
    const SimJob& job = g_state.scenario.printers[printer].jobs[index];
    JobRuntime& runtime = g_state.jobs[{printer, index}];
    const SimJobState* state = zelkit::JobStateAt(job, Elapsed());
    switch (info) {
        case 3: return Answer(&job.spoolerJobId, 4, buffer, bufferSize, returned);
        case 4: {
            if (!job.hostKnown) return FALSE;
            BYTE block[34] = {job.hostLength, job.hostType};
            std::memcpy(block + 2, job.hostData.data(), job.hostData.size());
            return Answer(block, sizeof(block), buffer, bufferSize, returned);
        }
        case 21:
            if (!job.paperKnown) return FALSE;
            return Answer(job.paperCodes, 6, buffer, bufferSize, returned);
        case 23: return AnswerText(job.document, buffer, bufferSize, returned);
        case 24:
        case 25:
        case 26: {
            if (!job.paperKnown) return FALSE;
            const std::string& text = info == 24   ? job.paperSource
                                      : info == 25 ? job.mediaType
                                                   : job.paperSize;
            return AnswerText(text, buffer, bufferSize, returned);
        }
        case 101: {
            if (state == nullptr) return FALSE;
            const DWORD status = runtime.paused ? (state->status | 0x10) : (state->status & ~0x10u);
            return Answer(&status, 4, buffer, bufferSize, returned);
        }
        case 102: {
            if (state == nullptr) return FALSE;
            const DWORD sheets[2] = {state->sheet, state->sheets};
            return Answer(sheets, 8, buffer, bufferSize, returned);
        }
        case 103: {
            if (state == nullptr) return FALSE;
            const DWORD progress[2] = {state->done, state->total};
            return Answer(progress, 8, buffer, bufferSize, returned);
        }
        case 104:
            if (state == nullptr || !state->remainingKnown) return FALSE;
            return Answer(&state->remainingSeconds, 4, buffer, bufferSize, returned);
        case 203: {
            runtime.pendingWaits |= zelkit::TakeDueWaitReasons(job, Elapsed(), &runtime.nextWait);
            const DWORD pending = runtime.pendingWaits;
            return Answer(&pending, 4, buffer, bufferSize, returned);
        }
        default: return FALSE;
    }
}

BOOL WINAPI KvmaSetJobInfo(HANDLE handle, DWORD progressJob, DWORD info, DWORD* value) {
    BOOL result = FALSE;
    DWORD spoolerJob = 0;
    const DWORD given = value != nullptr ? *value : 0;
    BOOL faultAnswer = 0;
    if (Faulted("KVMA_SetJobInfo", nullptr, &faultAnswer)) {
        result = faultAnswer;
    } else {
        Locked locked;
        size_t printer = 0;
        size_t index = 0;
        if (value != nullptr && JobOf(handle, progressJob, &printer, &index)) {
            spoolerJob = g_state.scenario.printers[printer].jobs[index].spoolerJobId;
            JobRuntime& runtime = g_state.jobs[{printer, index}];
            result = TRUE;
            if (info == 201 && given == 1) runtime.paused = true;
            if (info == 201 && given == 2) runtime.paused = false;
            if (info == 201 && given == 3) runtime.deleted = true;
            if (info == 203) runtime.pendingWaits &= ~given;
        }
    }
    LogCall("KVMA_SetJobInfo %lu %lu 0x%lx %d", static_cast<unsigned long>(spoolerJob),
            static_cast<unsigned long>(info), static_cast<unsigned long>(given), result);
    return result;
}

BOOL WINAPI KvmaStartProgress(HANDLE handle, DWORD progressJob) {
    Locked locked;
    size_t printer = 0;
    size_t index = 0;
    const BOOL known = JobOf(handle, progressJob, &printer, &index);
    LogCall("KVMA_StartProgress %lu",
            known ? static_cast<unsigned long>(
                        g_state.scenario.printers[printer].jobs[index].spoolerJobId)
                  : 0ul);
    return known;
}

BOOL WINAPI KvmaEndProgress(HANDLE handle, DWORD progressJob) {
    Locked locked;
    size_t printer = 0;
    size_t index = 0;
    const BOOL known = JobOf(handle, progressJob, &printer, &index);
    LogCall("KVMA_EndProgress %lu",
            known ? static_cast<unsigned long>(
                        g_state.scenario.printers[printer].jobs[index].spoolerJobId)
                  : 0ul);
    return known;
}

}  // extern "C"
