/*
 * Runs one function of a maintenance utility library on a worker thread, with a named per-printer
 * semaphore making such calls exclusive. Start takes the semaphore with a zero wait, parses the
 * command, copies what the worker needs into a heap UtilityWork and passes it to _beginthreadex.
 * The worker takes ownership of that block, loads the library, looks up the numbered export, calls
 * it under a fault guard, frees the library and only then releases the semaphore. IsRunning and
 * WaitForEnd probe the same named object, so they also see a call started by another process of
 * the user.
 */
#include "tray/maintenance_call.h"

#include <process.h>

#include <atomic>
#include <memory>

#include "foundation/guarded_call.h"
#include "foundation/tray_log.h"
#include "tray/maintenance_call_table.h"
#include "tray/menu_commands.h"

namespace zel {

namespace {

// Atomic, since tests set it while Start reads it.
std::atomic<bool> g_failThreadStarts{false};

constexpr int kBufferLength = 260;

using UtilityFunction = int(WINAPI*)(const wchar_t*, wchar_t*, wchar_t*, wchar_t*);

// What one worker needs; it owns this and gives the semaphore back when it ends.
struct UtilityWork {
    std::wstring libraryPath;
    int functionNumber = 0;
    // A fixed, zero-filled buffer: Start rejects names of 260 or more characters, so the copied
    // name always keeps a terminating zero.
    wchar_t printerName[kBufferLength] = {};
    // The same handle CUtyCall holds; its destructor closes it only after WaitForEnd, so the
    // worker's release never meets a closed handle.
    HANDLE semaphore = nullptr;
    const TrayLog* log = nullptr;

    void Line(const char* text) const {
        if (log) log->Line(text);
    }
};

void RunUtility(const UtilityWork& work) {
    TraceScope scope(L"CUtyCall::UtyCallMain");
    HMODULE library = nullptr;
    GuardedCall(scope, L"LoadLibrary", 0, [&] {
        library = LoadLibraryW(work.libraryPath.c_str());
        return 0;
    });
    if (library == nullptr) {
        work.Line("Error LoadLibrary");
        return;
    }
    const MaintenanceFunction* function = FindMaintenanceFunction(work.functionNumber);
    // GetProcAddress takes a narrow name, so the wide export name is copied character by character
    // into a std::string.
    FARPROC entry = function ? GetProcAddress(library, std::string(function->exportName,
                                                                   function->exportName +
                                                                       wcslen(function->exportName))
                                                           .c_str())
                             : nullptr;
    // Unknown numbers, including 0 from a command without digits, and functions with a null
    // logName only log "default" and are never called.
    if (function == nullptr || function->logName == nullptr) {
        work.Line("default");
    } else if (entry == nullptr) {
        work.Line("Error GetProcAddress");
    } else {
        const std::string name(function->logName);
        work.Line(("Enter " + name).c_str());
        // Three out-buffers of 260 characters each for the utility; what it writes into them is
        // not read.
        wchar_t first[kBufferLength] = {};
        wchar_t second[kBufferLength] = {};
        wchar_t third[kBufferLength] = {};
        const UtilityFunction call = reinterpret_cast<UtilityFunction>(entry);
        GuardedCall(scope, function->exportName, -1,
                    [&] { return call(work.printerName, first, second, third); });
        work.Line(("Exit " + name).c_str());
    }
    GuardedVoidCall(scope, L"FreeLibrary", [&] { FreeLibrary(library); });
}

unsigned __stdcall UtyCallMain(void* argument) {
    // The unique_ptr takes over the block Start released, so it is freed when the worker returns.
    std::unique_ptr<UtilityWork> work(static_cast<UtilityWork*>(argument));
    RunUtility(*work);
    // The release comes after the library is freed, so IsRunning stays true until the call is
    // completely over.
    ReleaseSemaphore(work->semaphore, 1, nullptr);
    work->Line("Exit CUtyCall::UtyCallMain");
    return 0;
}

}  // namespace

CUtyCall::CUtyCall(const std::wstring& printerName, const TrayLog* log)
    : m_printerName(printerName), m_semaphoreName(UtilitySemaphoreName(printerName)), m_log(log) {}

CUtyCall::~CUtyCall() {
    // Waiting first means the worker never outlives the semaphore handle it releases.
    WaitForEnd();
    if (m_thread) CloseHandle(m_thread);
    if (m_semaphore) CloseHandle(m_semaphore);
}

void CUtyCall::FailThreadStartsForTests(bool fail) { g_failThreadStarts = fail; }

bool CUtyCall::TakeSemaphoreHandle(bool create) {
    if (m_semaphore) return true;
    if (m_log) m_log->Line(L"Semaphore name", m_semaphoreName.c_str());
    // Initial and maximum count 1 make it a lock; creating returns the existing object when
    // another process made it, while IsRunning only opens, so it reports false where no call was
    // ever started.
    m_semaphore = create ? CreateSemaphoreW(nullptr, 1, 1, m_semaphoreName.c_str())
                         : OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, m_semaphoreName.c_str());
    return m_semaphore != nullptr;
}

bool CUtyCall::Start(const std::wstring& commandText) {
    if (!TakeSemaphoreHandle(true)) return false;
    // Zero timeout: a busy printer makes Start fail at once instead of queueing.
    if (WaitForSingleObject(m_semaphore, 0) != WAIT_OBJECT_0) return false;

    const auto command = ParseUtilityCommand(commandText);
    // On every failure after the semaphore was taken it is given back.
    if (!command || m_printerName.size() >= static_cast<size_t>(kBufferLength)) {
        ReleaseSemaphore(m_semaphore, 1, nullptr);
        return false;
    }
    auto work = std::make_unique<UtilityWork>();
    work->libraryPath = command->libraryPath;
    work->functionNumber = command->functionNumber;
    m_printerName.copy(work->printerName, m_printerName.size());
    work->semaphore = m_semaphore;
    work->log = m_log;

    // The previous worker has given the semaphore back, so it is ending or gone.
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    uintptr_t thread = 0;
    if (!g_failThreadStarts) {
        thread = _beginthreadex(nullptr, 0, UtyCallMain, work.get(), 0, nullptr);
    }
    if (thread == 0) {
        if (m_log) m_log->Line("Error _beginthreadex");
        ReleaseSemaphore(m_semaphore, 1, nullptr);
        return false;
    }
    // Ownership passes to the worker only after a successful start; on failure the unique_ptr
    // frees the block.
    work.release();
    m_thread = reinterpret_cast<HANDLE>(thread);
    return true;
}

bool CUtyCall::IsRunning() {
    if (!TakeSemaphoreHandle(false)) return false;
    // Acquiring it proves nobody held it, so it is given back at once.
    if (WaitForSingleObject(m_semaphore, 0) != WAIT_OBJECT_0) return true;
    ReleaseSemaphore(m_semaphore, 1, nullptr);
    return false;
}

void CUtyCall::WaitForEnd() {
    // Acquire and release at once to wait for any holder, this process or another, then join this
    // process's worker.
    if (m_semaphore && WaitForSingleObject(m_semaphore, INFINITE) == WAIT_OBJECT_0) {
        ReleaseSemaphore(m_semaphore, 1, nullptr);
    }
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
}

}  // namespace zel
