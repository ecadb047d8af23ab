/*
 * Binds the status agent's control library, which the driver's install data names, and runs its
 * install, start, check and uninstall entries. Bind reads the agent type and library name from the
 * printer's or the driver's data and converts the driver name exactly to the system code page. It
 * then loads the library and binds all four entries, or none. Run executes an operation either on
 * the caller's thread or on a single worker thread that posts the result to a window. Every call
 * into the library runs under m_lock through GuardedCall, so CheckState and the operations never
 * overlap. The destructor waits for the worker before unloading, so the worker never calls into a
 * freed library.
 */
#include "comm/agent_control.h"

#include <process.h>

#include <optional>

#include "foundation/driver_values.h"
#include "foundation/guarded_call.h"
#include "foundation/install_data.h"
#include "foundation/outside_library.h"
#include "foundation/proc_binding.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// What a faulting entry counts as: any non-zero answer is a failure to the agent's callers.
constexpr int kAgentFault = -1;

// Holds the critical section for the lifetime of the scope.
class LockScope {
  public:
    explicit LockScope(CRITICAL_SECTION* lock) : m_lock(lock) { EnterCriticalSection(m_lock); }
    ~LockScope() { LeaveCriticalSection(m_lock); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

  private:
    CRITICAL_SECTION* m_lock;
};

}  // namespace

SAgentControl::SAgentControl() { InitializeCriticalSection(&m_lock); }

SAgentControl::~SAgentControl() {
    WaitForWorker();
    Unload();
    DeleteCriticalSection(&m_lock);
}

void SAgentControl::Unload() {
    if (m_module != nullptr) FreeLibrary(m_module);
    m_module = nullptr;
    m_install = nullptr;
    m_start = nullptr;
    m_check = nullptr;
    m_uninstall = nullptr;
    m_bound = false;
}

bool SAgentControl::Bind(const std::wstring& driverName, const std::wstring& printerName) {
    TraceScope scope(L"SAgentControl::Bind");
    // A module stays loaded only after a complete bind, so this returns true. Every failure leaves
    // m_module null, and a later call tries again.
    if (m_module != nullptr) return m_bound;
    if (driverName.empty()) return false;
    const std::wstring key = ZelDriverKey(driverName);
    // Without a printer name, the driver's own install data is read.
    const int32_t type = printerName.empty()
                             ? GetPrivateRegDwordByDriver(driverName, key, layout::kSAgentType)
                             : GetPrivateRegDword(printerName, key, layout::kSAgentType);
    if (type != 1) {
        TraceWrite(scope, L"SAgentType = %d\n", static_cast<int>(type));
        return false;
    }
    const std::wstring library =
        printerName.empty()
            ? GetPrivateRegStringByDriver(driverName, key, layout::kSAgentControlDll)
            : GetPrivateRegString(printerName, key, layout::kSAgentControlDll);
    // An empty name, or one of MAX_PATH characters or more, is refused before anything is loaded.
    if (library.empty() || library.size() >= MAX_PATH) return false;
    // A name the code page cannot hold exactly would address another driver's agent.
    const std::optional<std::string> name = ToSystemCodePageExact(driverName);
    if (!name || name->empty()) return false;
    m_module = LoadOutsideLibrary(library);
    if (m_module == nullptr) {
        TraceWrite(scope, L"Error : LoadLibrary %ls\n", library.c_str());
        return false;
    }
    // If any of the four entries is missing, the library is unloaded, so the object is never
    // partly bound.
    if (!BindProc(m_module, "InstallSAgent", &m_install) ||
        !BindProc(m_module, "StartSAgent", &m_start) ||
        !BindProc(m_module, "CheckSAgent", &m_check) ||
        !BindProc(m_module, "UninstallSAgent", &m_uninstall)) {
        TraceWrite(scope, L"Error : GetProcAddress %ls\n", library.c_str());
        Unload();
        return false;
    }
    m_name = *name;
    m_bound = true;
    return true;
}

bool SAgentControl::CheckState(DWORD* state) {
    TraceScope scope(L"SAgentControl::CheckState");
    // Without a binding or an output pointer, the library is not called.
    if (!m_bound || state == nullptr) return false;
    LockScope lock(&m_lock);
    return GuardedCall(scope, L"CheckSAgent", kAgentFault,
                       [&] { return m_check(m_name.c_str(), state); }) == 0;
}

int SAgentControl::Execute(int operation) {
    TraceScope scope(L"SAgentControl::Execute");
    int result = 0;
    {
        // The lock covers the whole operation, so the check in kInstallAndStart sees the state
        // that the install left.
        LockScope lock(&m_lock);
        const char* name = m_name.c_str();
        switch (operation) {
            case kInstall:
                // The install's answer is not kept; result stays 0.
                GuardedCall(scope, L"InstallSAgent", kAgentFault, [&] { return m_install(name); });
                break;
            case kInstallAndStart: {
                GuardedCall(scope, L"InstallSAgent", kAgentFault, [&] { return m_install(name); });
                // The state starts as all ones, so a check that writes nothing does not lead to a
                // start. The agent is started only when the check answered 0 with state 0.
                // Otherwise result stays 0.
                DWORD state = 0xFFFFFFFF;
                const int checked = GuardedCall(scope, L"CheckSAgent", kAgentFault,
                                                [&] { return m_check(name, &state); });
                if (checked == 0 && state == 0) {
                    result = GuardedCall(scope, L"StartSAgent", kAgentFault,
                                         [&] { return m_start(name, 1); });
                }
                break;
            }
            case kUninstall:
                result = GuardedCall(scope, L"UninstallSAgent", kAgentFault,
                                     [&] { return m_uninstall(name); });
                break;
            // An unknown operation calls nothing, and its result is 0.
            default: TraceWrite(scope, L"unknown operation %d\n", operation); break;
        }
    }
    TraceWrite(scope, L"operation %d = %d\n", operation, result);
    // The exchange makes the result visible whole to LastResult on another thread.
    InterlockedExchange(&m_lastResult, result);
    return result;
}

unsigned __stdcall SAgentControl::WorkerMain(void* argument) {
    auto* self = static_cast<SAgentControl*>(argument);
    // The operation, window and message were stored by Run before this thread started.
    const int result = self->Execute(self->m_workerOperation);
    PostMessageW(self->m_workerWindow, self->m_workerMessage,
                 static_cast<WPARAM>(self->m_workerOperation), static_cast<LPARAM>(result));
    return 0;
}

void SAgentControl::WaitForWorker() {
    // The handle is closed and cleared, so a second wait does nothing.
    if (m_worker == nullptr) return;
    WaitForSingleObject(m_worker, INFINITE);
    CloseHandle(m_worker);
    m_worker = nullptr;
}

int SAgentControl::Run(int operation, HWND window, UINT message) {
    TraceScope scope(L"SAgentControl::Run");
    if (!m_bound) return -1;
    if (window == nullptr || message == 0) {
        // The result is not returned here; it can be read through LastResult.
        Execute(operation);
        return 1;
    }
    // Only one worker runs at a time: the previous one is waited for before the fields it reads
    // are overwritten.
    WaitForWorker();
    m_workerOperation = operation;
    m_workerWindow = window;
    m_workerMessage = message;
    const uintptr_t thread = _beginthreadex(nullptr, 0, WorkerMain, this, 0, nullptr);
    // If the thread cannot start, nothing runs and m_worker stays null.
    if (thread == 0) {
        TraceWrite(scope, L"Error : _beginthreadex\n");
        return -1;
    }
    m_worker = reinterpret_cast<HANDLE>(thread);
    return 0;
}

}  // namespace zel
