// Icon installs run one after another across processes: the named mutex "ZEL3 StartCallingIcon
// /I" is created (or opened) by every install and owned while it works. Waiting on the mutex,
// rather than looking whether it exists and creating it afterwards, leaves no gap in which two
// processes both find the way free; a mutex left by a process that died is taken over.
#pragma once

#include <windows.h>

namespace zel {

constexpr wchar_t kIconInstallMutexName[] = L"ZEL3 StartCallingIcon /I";
// An install takes seconds (printer keys, a program start); one that holds the mutex longer is
// taken as stuck, and the waiting install gives up instead of hanging its caller.
constexpr DWORD kIconInstallWaitMs = 60000;

class IconInstallLock {
  public:
    explicit IconInstallLock(DWORD waitMs = kIconInstallWaitMs);
    ~IconInstallLock();  // releases (when owned) and closes the mutex
    IconInstallLock(const IconInstallLock&) = delete;
    IconInstallLock& operator=(const IconInstallLock&) = delete;

    // True while this object owns the mutex.
    bool Acquired() const { return m_owned; }

  private:
    HANDLE m_mutex = nullptr;
    bool m_owned = false;
};

}  // namespace zel
