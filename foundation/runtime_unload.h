// The entry of a library that callers load and free again and again (zelmon.dll, the kit's
// libraries): it runs the C runtime's entry, which calls DllMain and the library's static
// destructors, and then gives back what the runtime would keep after the library is freed: the
// C++ runtime's emergency exception pool (about 73 KB) and the thread-local slots and values of
// its thread functions (foundation/runtime_threads.cpp). Every library built here links both as
// objects, with ZelLibraryEntry as its entry point (cmake/unloadable_library.cmake).
#pragma once

#include <windows.h>

extern "C" BOOL WINAPI ZelLibraryEntry(HINSTANCE module, DWORD reason, LPVOID reserved);
