// Entry point of the monitor library. Everything it does lies in the subsystems' libraries.
#include <windows.h>

#include "foundation/runtime_unload.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) zel::ReleaseRuntimeOnUnload();
    return TRUE;
}
