// A call of the driver's maintenance utility library (nozzle check, head cleaning, gap alignment,
// automatic cleaning) on a worker thread. A semaphore named per printer lets one call run at a
// time, also across processes of the user; it is held from the start of the call until the
// worker ends and is given back on every path, including a start that fails.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class TrayLog;

class CUtyCall {
  public:
    // log may be null; it must outlive the object.
    CUtyCall(const std::wstring& printerName, const TrayLog* log);
    // Waits for a running call.
    ~CUtyCall();
    CUtyCall(const CUtyCall&) = delete;
    CUtyCall& operator=(const CUtyCall&) = delete;

    // Starts the call a command text names (library path, " /U", function number). False when
    // nothing was started: another call holds the semaphore, the text names no call, or the
    // worker could not start.
    bool Start(const std::wstring& commandText);

    // True while a call holds the printer's semaphore (taken at once and given back otherwise).
    bool IsRunning();

    // Blocks until a running call has ended and its worker is gone.
    void WaitForEnd();

    // Tests: the next worker starts fail as the runtime's thread start would.
    static void FailThreadStartsForTests(bool fail);

  private:
    // Creates (or only opens) the printer's semaphore once.
    bool TakeSemaphoreHandle(bool create);

    std::wstring m_printerName;
    std::wstring m_semaphoreName;
    const TrayLog* m_log;
    HANDLE m_semaphore = nullptr;
    HANDLE m_thread = nullptr;
};

}  // namespace zel
