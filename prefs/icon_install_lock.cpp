/*
 * Creates or opens the named install mutex and waits up to the given time to own it. The
 * destructor releases ownership only when it was won, and it closes any handle that was opened.
 */
#include "prefs/icon_install_lock.h"

#include "foundation/trace.h"

namespace zel {

IconInstallLock::IconInstallLock(DWORD waitMs) {
    TraceScope scope(L"IconInstallLock");
    m_mutex = CreateMutexW(nullptr, FALSE, kIconInstallMutexName);
    if (m_mutex == nullptr) {
        TraceWrite(scope, L"Error CreateMutex, LastError = %lu\n", GetLastError());
        return;
    }
    const DWORD waited = WaitForSingleObject(m_mutex, waitMs);
    m_owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    if (!m_owned) TraceWrite(scope, L"another icon install does not end (%lu)\n", waited);
}

IconInstallLock::~IconInstallLock() {
    if (m_owned) ReleaseMutex(m_mutex);
    if (m_mutex != nullptr) CloseHandle(m_mutex);
}

}  // namespace zel
