// The monitor library's own part of its entry: when it is freed while the process goes on, the
// ink meter and sector graph window classes that point at its code go with it.
#include <windows.h>

#include "window/meter_window_classes.h"
#include "window/sector_graph.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        zel::UnregisterMeterWindowClassesAtUnload();
        zel::UnregisterUnusedSectorGraphClass();
    }
    return TRUE;
}
