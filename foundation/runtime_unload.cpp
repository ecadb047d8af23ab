#include "foundation/runtime_unload.h"

#include "foundation/runtime_threads.h"

namespace __gnu_cxx {
void __freeres();  // the C++ runtime's own release of its emergency exception pool
}

// The C runtime's entry of a library (MinGW's dllcrt2.o).
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI ZelLibraryEntry(HINSTANCE module, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(module, reason, reserved);
    if (reason == DLL_THREAD_DETACH) zel::ReleaseThreadValues();
    // Freed while the process goes on (at process exit nothing needs giving back). Last, because
    // the runtime's own detach (static destructors, exception frames) still uses both.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        zel::ReleaseThreadKeys();
        __gnu_cxx::__freeres();
    }
    return result;
}
