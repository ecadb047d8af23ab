// Binding an entry point of a loaded library by name to a typed function pointer.
#pragma once

#include <windows.h>

namespace zel {

// False (and the pointer cleared) when the library does not export the name.
template <class Fn>
bool BindProc(HMODULE module, const char* name, Fn* target) {
    *target = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return *target != nullptr;
}

}  // namespace zel
