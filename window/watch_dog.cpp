#include "window/watch_dog.h"

#include <process.h>

#include <algorithm>

#include "foundation/trace.h"

namespace zel {
namespace {

// The longest period: below INFINITE, so that a wait always ends.
constexpr DWORD kLongestPeriodMilliseconds = INFINITE - 1;

}  // namespace

CWatchDog::~CWatchDog() { Shutdown(); }

std::wstring CWatchDog::PeriodEventName(const std::wstring& name) {
    std::wstring eventName = L"WatchDogPeriodEvent_" + name;
    std::replace(eventName.begin(), eventName.end(), L'\\', L'/');
    return eventName;
}

bool CWatchDog::Wakeup(const std::wstring& name, EmergencyProc emergency) {
    TraceScope scope(L"CWatchDog::Wakeup");
    if (m_hThread != nullptr) return m_running != 0;

    const std::wstring eventName = PeriodEventName(name);
    TraceWrite(scope, L"EventName = %ls\n", eventName.c_str());
    // Another watch of the same printer may hold the event already; a name the system refuses
    // leaves the watch without early wake-ups, still calling only after a silent period.
    m_hPeriodEvent = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    if (m_hPeriodEvent == nullptr) {
        TraceWrite(scope, L"Error : CreateEvent %lu\n", GetLastError());
    }
    m_hStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_hStopEvent == nullptr) {
        TraceWrite(scope, L"Error : stop event %lu\n", GetLastError());
        CloseHandles();
        return false;
    }
    m_emergency = std::move(emergency);
    m_running = 1;
    unsigned threadId = 0;
    const uintptr_t thread = _beginthreadex(nullptr, 0, &ThreadEntry, this, 0, &threadId);
    if (thread == 0) {
        TraceWrite(scope, L"Error : thread not started\n");
        m_running = 0;
        m_emergency = nullptr;
        CloseHandles();
        return false;
    }
    m_hThread = reinterpret_cast<HANDLE>(thread);
    m_threadId = threadId;
    return true;
}

void CWatchDog::IncrementCounter() {
    ++m_counter;
    if (m_hPeriodEvent != nullptr) SetEvent(m_hPeriodEvent);
}

void CWatchDog::ResetCounter() {
    m_counter = 0;
    if (m_hPeriodEvent != nullptr) SetEvent(m_hPeriodEvent);
}

void CWatchDog::SetPeriodSecond(DWORD seconds) {
    SetPeriodMilliseconds(seconds > kLongestPeriodMilliseconds / 1000 ? kLongestPeriodMilliseconds
                                                                      : seconds * 1000);
}

void CWatchDog::SetPeriodMilliseconds(DWORD milliseconds) {
    if (milliseconds == 0) return;
    m_periodMilliseconds = std::min(milliseconds, kLongestPeriodMilliseconds);
}

void CWatchDog::Shutdown() {
    TraceScope scope(L"CWatchDog::Shutdown");
    if (m_hThread != nullptr) {
        TraceWrite(scope, L"CWatchDog::Shutdown : thread is enable\n");
        m_running = 0;
        if (m_hStopEvent != nullptr) SetEvent(m_hStopEvent);
        if (GetCurrentThreadId() == m_threadId) {
            // The emergency procedure asked: the thread cannot wait for itself. It leaves its
            // loop when the procedure returns and is joined later.
            return;
        }
        TraceWrite(scope, L"CWatchDog::Shutdown : wait thread before\n");
        WaitForSingleObject(m_hThread, INFINITE);
        TraceWrite(scope, L"CWatchDog::Shutdown : wait thread after\n");
        CloseHandle(m_hThread);
    }
    m_hThread = nullptr;
    m_threadId = 0;
    CloseHandles();
    m_running = 0;
    m_counter = 0;
    m_emergency = nullptr;
    m_periodMilliseconds = kDefaultPeriodSeconds * 1000;
}

void CWatchDog::CloseHandles() {
    if (m_hPeriodEvent != nullptr) CloseHandle(m_hPeriodEvent);
    if (m_hStopEvent != nullptr) CloseHandle(m_hStopEvent);
    m_hPeriodEvent = nullptr;
    m_hStopEvent = nullptr;
}

unsigned __stdcall CWatchDog::ThreadEntry(void* self) {
    static_cast<CWatchDog*>(self)->WatchDogMain();
    return 0;
}

// A period is measured from the last status seen, not from the last wake-up: the named event
// can be signalled by anyone on the desktop, and an early wake-up without a new status must not
// count as a silent period.
void CWatchDog::WatchDogMain() {
    TraceScope scope(L"CWatchDog::WatchDogMain");
    unsigned remembered = m_counter;
    ULONGLONG periodStart = GetTickCount64();
    HANDLE handles[2] = {m_hStopEvent, m_hPeriodEvent};
    const DWORD handleCount = m_hPeriodEvent != nullptr ? 2 : 1;
    for (;;) {
        // Reset before the counter is read: a status that comes after the read signals the
        // event again and ends the wait.
        if (m_hPeriodEvent != nullptr) ResetEvent(m_hPeriodEvent);
        if (m_counter != remembered) {
            remembered = m_counter;
            periodStart = GetTickCount64();
        }
        const ULONGLONG elapsed = GetTickCount64() - periodStart;
        const DWORD period = m_periodMilliseconds;
        const DWORD wait = elapsed >= period ? 0 : static_cast<DWORD>(period - elapsed);
        TraceWrite(scope, L"CWatchDog::WatchDogMain : wait event before\n");
        WaitForMultipleObjects(handleCount, handles, FALSE, wait);
        TraceWrite(scope, L"CWatchDog::WatchDogMain : wait event after\n");
        if (m_running == 0) {
            TraceWrite(scope, L"CWatchDog::WatchDogMain : end of watch\n");
            break;
        }
        if (m_counter != remembered) continue;  // a status: the next pass starts a new period
        if (GetTickCount64() - periodStart < m_periodMilliseconds) continue;
        if (m_emergency) {
            TraceWrite(scope, L"CWatchDog::WatchDogMain : call emergency proc\n");
            try {
                m_emergency();
            } catch (...) {
                TraceWrite(scope, L"Error : the emergency procedure failed\n");
            }
        }
        periodStart = GetTickCount64();
    }
    TraceWrite(scope, L"CWatchDog::WatchDogMain : exit\n");
}

}  // namespace zel
