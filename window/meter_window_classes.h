// The window classes of the ink meter controls ("KVInkMeterLIB", "KVTrackBarLIB") that the
// status window's template places. They are registered under the resource library that holds the
// template, because the dialog manager looks a local class up by the module that creates the
// dialog; their window procedure lives in this library.
//
// A class must never outlive either module: a class left registered under a freed resource
// library, or pointing at this library's code after it was unloaded, would be found by the next
// window with that module handle and call into freed memory. And Windows refuses to unregister a
// class while windows of it exist. So the registration is counted: users acquire and release it,
// the live meter windows are counted from WM_NCCREATE to WM_NCDESTROY, and the classes are
// unregistered only when both counts are zero, by the last release, by an explicit call after
// the status window is destroyed and before the resource library is freed, or at this library's
// unload.
#pragma once

#include <windows.h>

namespace zel {

constexpr wchar_t kInkMeterClassName[] = L"KVInkMeterLIB";
constexpr wchar_t kTrackBarClassName[] = L"KVTrackBarLIB";

// Registers both classes under the module, once; later calls for the same module only count
// another user. A registration under another module that is no longer used is replaced. False
// when the classes cannot be registered (or are in use under another module).
bool AcquireMeterWindowClasses(HINSTANCE module);

// One user less. The classes are unregistered when no user and no meter window is left; while
// meter windows live they stay, and UnregisterUnusedMeterWindowClasses finishes the job later.
void ReleaseMeterWindowClasses();

// Unregisters the classes when no user and no meter window is left. Call it after the status
// window is destroyed and before its resource library is freed, and at this library's unload.
// True when no class of ours is registered after the call.
bool UnregisterUnusedMeterWindowClasses();

// For this library's unload (DLL_PROCESS_DETACH): the window procedure is about to go, so the
// classes are unregistered whatever the users say, but only when no meter window exists (a live
// window keeps its class registered; Windows would refuse anyway).
bool UnregisterMeterWindowClassesAtUnload();

// Meter windows that exist now (all threads).
long LiveMeterWindowCount();

}  // namespace zel
