#include "window/meter_window_classes.h"

namespace zel {
namespace {

// Process-wide registration state, changed under the lock. The window count is changed by the
// window procedure on the windows' own threads, so it is atomic and read under the lock.
SRWLOCK g_lock = SRWLOCK_INIT;
HINSTANCE g_module = nullptr;  // the module the classes are registered under, or none
long g_users = 0;
volatile LONG g_liveWindows = 0;

// Until the ink views draw the meters, a meter is an empty white well with a thin frame, so the
// window's layout reads correctly.
void PaintPlaceholder(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FrameRect(dc, &client,
              GetSysColorBrush(IsWindowEnabled(window) ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    EndPaint(window, &paint);
}

LRESULT CALLBACK MeterWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            if (result != 0) InterlockedIncrement(&g_liveWindows);
            return result;
        }
        case WM_NCDESTROY: InterlockedDecrement(&g_liveWindows); break;
        case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
        case WM_PAINT: PaintPlaceholder(window); return 0;
        case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterBoth(HINSTANCE module) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MeterWindowProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = kInkMeterClassName;
    if (RegisterClassExW(&windowClass) == 0) return false;
    windowClass.lpszClassName = kTrackBarClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        UnregisterClassW(kInkMeterClassName, module);
        return false;
    }
    return true;
}

// Under the lock.
bool UnregisterWithoutWindows() {
    if (g_module == nullptr) return true;
    if (InterlockedCompareExchange(&g_liveWindows, 0, 0) != 0) return false;
    const bool meter = UnregisterClassW(kInkMeterClassName, g_module) != FALSE;
    const bool trackBar = UnregisterClassW(kTrackBarClassName, g_module) != FALSE;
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
    if (g_module != nullptr && g_module != module && !UnregisterWhenUnused()) return false;
    if (g_module == nullptr) {
        if (!RegisterBoth(module)) return false;
        g_module = module;
    }
    ++g_users;
    return true;
}

void ReleaseMeterWindowClasses() {
    ExclusiveLock lock;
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
    g_users = 0;
    return true;
}

long LiveMeterWindowCount() { return InterlockedCompareExchange(&g_liveWindows, 0, 0); }

}  // namespace zel
