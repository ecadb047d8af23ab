// The library holds data only. The loader still calls its entry point on load and unload, so
// the entry point is the library's one piece of code: it has nothing to set up and agrees.
#include <windows.h>

BOOL WINAPI ColortabEntry(HINSTANCE instance, DWORD reason, LPVOID reserved);

BOOL WINAPI ColortabEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
