// The binding of the status agent's control library, named by the driver's install data: it
// installs, starts, checks and removes the agent that monitors shared printers. Each operation
// runs at once, or on one worker thread that posts its result to a window.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class SAgentControl {
  public:
    // The operations of Run.
    static constexpr int kInstall = 1;
    static constexpr int kInstallAndStart = 2;
    static constexpr int kUninstall = 3;

    SAgentControl();
    // Waits for a running worker, then unloads the library.
    ~SAgentControl();
    SAgentControl(const SAgentControl&) = delete;
    SAgentControl& operator=(const SAgentControl&) = delete;

    // True when the printer's install data names an agent ("SAgentType" 1 and
    // "SAgentControlDll") and that library loads with all four entries. Loaded once per object.
    bool Bind(const std::wstring& driverName, const std::wstring& printerName);
    bool IsBound() const { return m_bound; }

    // -1 when not bound (or the worker cannot start); 1 when the operation ran at once (no window
    // or no message); 0 when a worker was started, which posts the message to the window with
    // wParam = operation and lParam = its result. A previous worker is waited for first.
    int Run(int operation, HWND window, UINT message);

    // The agent's state through CheckSAgent; true when it answered 0.
    bool CheckState(DWORD* state);

    // The result of the last operation that ran (at once or on the worker).
    int LastResult() const { return m_lastResult; }

  private:
    using NameCall = int(WINAPI*)(LPCSTR);
    using StartCall = int(WINAPI*)(LPCSTR, int);
    using CheckCall = int(WINAPI*)(LPCSTR, DWORD*);

    static unsigned __stdcall WorkerMain(void* argument);
    int Execute(int operation);
    void WaitForWorker();
    void Unload();

    HMODULE m_module = nullptr;
    NameCall m_install = nullptr;
    StartCall m_start = nullptr;
    CheckCall m_check = nullptr;
    NameCall m_uninstall = nullptr;
    std::string m_name;  // the driver name as the library takes it
    bool m_bound = false;
    CRITICAL_SECTION m_lock;
    HANDLE m_worker = nullptr;
    int m_workerOperation = 0;
    HWND m_workerWindow = nullptr;
    UINT m_workerMessage = 0;
    volatile LONG m_lastResult = 0;
};

}  // namespace zel
