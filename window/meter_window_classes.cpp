/*
 * Registers the ink meter and track bar window classes under one module. It unregisters them only
 * when no user holds the registration and no window of either class is alive. Each class procedure
 * wraps the control's own procedure to count windows from WM_NCCREATE to WM_NCDESTROY. The user
 * count and module change only under an exclusive SRW lock. Acquires and releases are meant to be
 * paired; the unload call clears the users whatever their count.
 */
#include "window/meter_window_classes.h"

#include "window/ink_meter_control.h"
#include "window/track_bar_control.h"

namespace zel {
namespace {

// Process-wide registration state, changed under the lock. The window count is changed by the
// window procedure on the windows' own threads, so it is atomic and read under the lock.
SRWLOCK g_lock = SRWLOCK_INIT;
HINSTANCE g_module = nullptr;  // the module the classes are registered under, or none
long g_users = 0;
volatile LONG g_liveWindows = 0;

// Counts the windows of both classes from WM_NCCREATE to WM_NCDESTROY around the class's own
// window procedure.
using ClassProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
LRESULT CountedWindowProc(ClassProc classProc, HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            const LRESULT result = classProc(window, message, wParam, lParam);
            // Counts the window only when the class procedure accepted its creation with a nonzero
            // result.
            if (result != 0) InterlockedIncrement(&g_liveWindows);
            return result;
        }
        case WM_NCDESTROY: {
            const LRESULT result = classProc(window, message, wParam, lParam);
            // The count drops only after the class procedure has handled the window's last
            // message.
            InterlockedDecrement(&g_liveWindows);
            return result;
        }
        default: return classProc(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK InkMeterClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CountedWindowProc(InkMeterWindowProc, window, message, wParam, lParam);
}

LRESULT CALLBACK TrackBarClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CountedWindowProc(TrackBarWindowProc, window, message, wParam, lParam);
}

bool RegisterBoth(HINSTANCE module) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Both classes share every setting but the procedure and the name, so the same structure is
    // reused for the second one.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = InkMeterClassProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = kInkMeterClassName;
    if (RegisterClassExW(&windowClass) == 0) return false;
    windowClass.lpfnWndProc = TrackBarClassProc;
    windowClass.lpszClassName = kTrackBarClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        // The first registration is undone, so a failure leaves neither class registered.
        UnregisterClassW(kInkMeterClassName, module);
        return false;
    }
    return true;
}

// Under the lock.
bool UnregisterWithoutWindows() {
    if (g_module == nullptr) return true;
    // A compare-exchange of 0 with 0 reads the count atomically without ever changing it.
    if (InterlockedCompareExchange(&g_liveWindows, 0, 0) != 0) return false;
    const bool meter = UnregisterClassW(kInkMeterClassName, g_module) != FALSE;
    const bool trackBar = UnregisterClassW(kTrackBarClassName, g_module) != FALSE;
    // The module is forgotten only when both classes were unregistered; otherwise it stays
    // recorded and the call reports failure.
    if (meter && trackBar) {
        g_module = nullptr;
        return true;
    }
    return false;
}

bool UnregisterWhenUnused() { return g_users == 0 && UnregisterWithoutWindows(); }

class ExclusiveLock {
  public:
    ExclusiveLock() { AcquireSRWLockExclusive(&g_lock); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&g_lock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
};

}  // namespace

bool AcquireMeterWindowClasses(HINSTANCE module) {
    if (module == nullptr) return false;
    ExclusiveLock lock;
    // A registration under another module is replaced only when it has no users and no windows;
    // otherwise this acquire fails.
    if (g_module != nullptr && g_module != module && !UnregisterWhenUnused()) return false;
    if (g_module == nullptr) {
        if (!RegisterBoth(module)) return false;
        g_module = module;
    }
    // A later acquire for the same module registers nothing and only adds a user.
    ++g_users;
    return true;
}

void ReleaseMeterWindowClasses() {
    ExclusiveLock lock;
    // An unpaired release cannot take the count below zero.
    if (g_users > 0) --g_users;
    UnregisterWhenUnused();
}

bool UnregisterUnusedMeterWindowClasses() {
    ExclusiveLock lock;
    return UnregisterWhenUnused();
}

bool UnregisterMeterWindowClassesAtUnload() {
    ExclusiveLock lock;
    if (!UnregisterWithoutWindows()) return false;
    // The users are cleared only once the classes are gone, so a refused unload leaves the count
    // as it was.
    g_users = 0;
    return true;
}

long LiveMeterWindowCount() { return InterlockedCompareExchange(&g_liveWindows, 0, 0); }

}  // namespace zel
