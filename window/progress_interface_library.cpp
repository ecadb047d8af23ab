// The local progress interface: a library beside the host program, its operations bound by
// ordinal, every call guarded.
#include <windows.h>

#include "foundation/guarded_call.h"
#include "foundation/outside_library.h"
#include "foundation/trace.h"
#include "window/progress_interface.h"
#include "window/remote_progress_interface.h"
#include "window/spool_job_checks.h"

namespace zel {
namespace {

using OpenFn = HANDLE(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, DWORD*);
using HandleFn = BOOL(WINAPI*)(HANDLE);
using CurrentJobFn = DWORD(WINAPI*)(HANDLE);
using JobFn = BOOL(WINAPI*)(HANDLE, DWORD);
using SetInfoFn = BOOL(WINAPI*)(HANDLE, DWORD, DWORD, DWORD*);
using GetInfoFn = BOOL(WINAPI*)(HANDLE, DWORD, DWORD, void*, DWORD, DWORD*);

// MAKEINTRESOURCEA turns the ordinal into the form GetProcAddress accepts. The target is written
// even when the lookup fails, so it is null in that case.
template <class Fn>
bool BindOrdinal(HMODULE module, WORD ordinal, Fn* target) {
    *target = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
    return *target != nullptr;
}

// Handles travel through ProgressHandle as integers and are turned back into HANDLE here for each
// call.
HANDLE AsHandle(ProgressHandle handle) { return reinterpret_cast<HANDLE>(handle); }

class LocalProgressInterface : public ProgressInterface {
  public:
    explicit LocalProgressInterface(const std::wstring& path) : m_library(path) {}

    bool Bind() {
        const HMODULE module = m_library.Get();
        // All nine operations must bind. The && stops at the first missing ordinal, and
        // LoadLocalProgressInterface then drops the object, so a handed-out interface never holds
        // a null operation.
        return module != nullptr && BindOrdinal(module, 53, &m_open) &&
               BindOrdinal(module, 4, &m_close) && BindOrdinal(module, 5, &m_test) &&
               BindOrdinal(module, 102, &m_currentJob) && BindOrdinal(module, 103, &m_testJob) &&
               BindOrdinal(module, 200, &m_setInfo) && BindOrdinal(module, 202, &m_getInfo) &&
               BindOrdinal(module, 300, &m_start) && BindOrdinal(module, 301, &m_end);
    }

    ProgressHandle Open(const std::wstring& printerName, const std::wstring& portName, DWORD level,
                        DWORD* jobId) override {
        TraceScope scope(L"KVMA_Open");
        HANDLE handle = nullptr;
        // The lambda writes handle by reference. The handle is kept only when the guarded call
        // returned, so a faulting KVMA_Open gives 0.
        const bool returned = GuardedVoidCall(scope, L"KVMA_Open", [&] {
            handle = m_open(printerName.c_str(), portName.c_str(), level, jobId);
        });
        return returned ? reinterpret_cast<ProgressHandle>(handle) : 0;
    }
    void Close(ProgressHandle handle) override {
        TraceScope scope(L"KVMA_Close");
        GuardedVoidCall(scope, L"KVMA_Close", [&] { m_close(AsHandle(handle)); });
    }
    bool Test(ProgressHandle handle) override {
        TraceScope scope(L"KVMA_Test");
        // FALSE is the answer when the call faults. The BOOL result becomes bool, so any nonzero
        // answer is true.
        return GuardedCall(scope, L"KVMA_Test", FALSE, [&] { return m_test(AsHandle(handle)); });
    }
    DWORD GetCurrentJob(ProgressHandle handle) override {
        TraceScope scope(L"KVMA_GetCurrentJob");
        // A faulting call answers job 0.
        return GuardedCall(scope, L"KVMA_GetCurrentJob", DWORD{0},
                           [&] { return m_currentJob(AsHandle(handle)); });
    }
    bool TestJob(ProgressHandle handle, DWORD progressJob) override {
        TraceScope scope(L"KVMA_TestJob");
        return GuardedCall(scope, L"KVMA_TestJob", FALSE,
                           [&] { return m_testJob(AsHandle(handle), progressJob); });
    }
    bool SetJobInfo(ProgressHandle handle, DWORD progressJob, DWORD info, DWORD* value) override {
        TraceScope scope(L"KVMA_SetJobInfo");
        return GuardedCall(scope, L"KVMA_SetJobInfo", FALSE,
                           [&] { return m_setInfo(AsHandle(handle), progressJob, info, value); });
    }
    bool GetJobInfo(ProgressHandle handle, DWORD progressJob, DWORD info, void* buffer,
                    DWORD bufferSize, DWORD* returnedSize) override {
        TraceScope scope(L"KVMA_GetJobInfo");
        return GuardedCall(scope, L"KVMA_GetJobInfo", FALSE, [&] {
            // The caller's buffer and size go to the interface unchanged; ReadText and ReadValues
            // size their buffers for each info code.
            return m_getInfo(AsHandle(handle), progressJob, info, buffer, bufferSize, returnedSize);
        });
    }
    void StartProgress(ProgressHandle handle, DWORD progressJob) override {
        TraceScope scope(L"KVMA_StartProgress");
        GuardedVoidCall(scope, L"KVMA_StartProgress",
                        [&] { m_start(AsHandle(handle), progressJob); });
    }
    void EndProgress(ProgressHandle handle, DWORD progressJob) override {
        TraceScope scope(L"KVMA_EndProgress");
        GuardedVoidCall(scope, L"KVMA_EndProgress", [&] { m_end(AsHandle(handle), progressJob); });
    }

  private:
    // Every bound operation comes from this library's module.
    OutsideLibrary m_library;
    OpenFn m_open = nullptr;
    HandleFn m_close = nullptr;
    HandleFn m_test = nullptr;
    CurrentJobFn m_currentJob = nullptr;
    JobFn m_testJob = nullptr;
    SetInfoFn m_setInfo = nullptr;
    GetInfoFn m_getInfo = nullptr;
    JobFn m_start = nullptr;
    JobFn m_end = nullptr;
};

// A file name is looked for in the host program's folder; a path is taken as it is.
std::wstring LibraryPath(const std::wstring& library) {
    // A name containing a backslash, slash or colon is a path and is used as given. For example,
    // kvpgi10.dll is looked for beside the program, while a full path is taken unchanged.
    if (library.find_first_of(L"\\/:") != std::wstring::npos) return library;
    wchar_t program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // If the program path cannot be read or fills MAX_PATH, the bare name is returned.
    if (length == 0 || length >= MAX_PATH) return library;
    std::wstring path(program, length);
    const size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos || slash + 1 + library.size() >= MAX_PATH) return library;
    return path.substr(0, slash + 1) + library;
}

}  // namespace

std::unique_ptr<ProgressInterface> LoadLocalProgressInterface(const std::wstring& library) {
    // An empty library name gives no interface.
    if (library.empty()) return nullptr;
    auto loaded = std::make_unique<LocalProgressInterface>(LibraryPath(library));
    // If binding fails, the unique_ptr frees the object, so a half-bound interface is never
    // returned.
    if (!loaded->Bind()) return nullptr;
    return loaded;
}

std::unique_ptr<ProgressInterface> LoadProgressInterface(const ProgressLoadRequest& request) {
    // A shared printer whose server despools the job as EMF: its progress is known there.
    if (DecideRemoteProgress(request.printerName, request.startJobId)) {
        std::unique_ptr<ProgressInterface> remote =
            AdaptRemoteProgressInterface(RemoteProgressInterface::Load(
                request.library, request.printerName, request.serviceName));
        // If the remote load fails, the local library with the same name is tried.
        if (remote) return remote;
    }
    return LoadLocalProgressInterface(request.library);
}

}  // namespace zel
