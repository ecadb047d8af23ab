// The status window's watchdog: a thread that calls an emergency procedure when no status has
// arrived for a whole period, because the status thread can stay blocked inside the driver's
// library for a long time. Every status raises the counter and wakes the thread, which then
// starts a new period.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

namespace zel {

class CWatchDog {
  public:
    using EmergencyProc = std::function<void()>;

    static constexpr DWORD kDefaultPeriodSeconds = 180;

    CWatchDog() = default;
    virtual ~CWatchDog();
    CWatchDog(const CWatchDog&) = delete;
    CWatchDog& operator=(const CWatchDog&) = delete;

    // Starts the watch for the printer (or port) name when no watch thread exists; a running
    // watch is left as it is. True when a watch runs after the call.
    bool Wakeup(const std::wstring& name, EmergencyProc emergency);
    // One status arrived: a new period begins.
    void IncrementCounter();
    // Back to no status seen, as the window does before it wakes the watch.
    void ResetCounter();
    // The window uses 45 seconds. 0 is refused (the watch would call the procedure without
    // pause); very large values are capped below an infinite wait.
    void SetPeriodSecond(DWORD seconds);
    // The same in milliseconds, for tests that cannot wait seconds.
    void SetPeriodMilliseconds(DWORD milliseconds);
    // Stops and joins the watch thread and returns to the state after construction. Called from
    // the emergency procedure itself it only tells the thread to end; the join happens at the
    // next call from another thread or at destruction.
    void Shutdown();

    bool IsRunning() const { return m_running != 0; }
    DWORD PeriodMilliseconds() const { return m_periodMilliseconds; }
    unsigned Counter() const { return m_counter; }

    // "WatchDogPeriodEvent_" + name, every backslash made a slash (a backslash would name a
    // namespace such as "Global\").
    static std::wstring PeriodEventName(const std::wstring& name);

  private:
    static unsigned __stdcall ThreadEntry(void* self);
    void WatchDogMain();
    void CloseHandles();

    std::atomic<int> m_running{0};
    HANDLE m_hThread = nullptr;
    DWORD m_threadId = 0;
    // Named, manual-reset: signalled by every status. Null when it could not be created; the
    // watch then only counts.
    HANDLE m_hPeriodEvent = nullptr;
    // Private, manual-reset: signalled by Shutdown, so that the thread ends at once whatever
    // else signals the named event.
    HANDLE m_hStopEvent = nullptr;
    std::atomic<DWORD> m_periodMilliseconds{kDefaultPeriodSeconds * 1000};
    std::atomic<unsigned> m_counter{0};
    EmergencyProc m_emergency;
};

}  // namespace zel
