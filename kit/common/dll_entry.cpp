// Entry point of the kit's libraries, which callers load and free again and again.
#include <windows.h>

#include "foundation/runtime_unload.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) zel::ReleaseRuntimeOnUnload();
    return TRUE;
}
