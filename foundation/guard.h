// Runs a call into an outside library so that a fault inside it comes back as a fault instead of
// ending the process: an access violation or any other structured exception, a C++ exception of
// our own compiler, and abort() through msvcrt.dll (on i386 that is where a C++ exception of
// another GCC-built module ends: see RunGuarded). GCC has no __try/__except: a small assembly
// frame registers a structured exception handler that unwinds the faulting frames and resumes
// after the call.
#pragma once

#include <cstdint>

namespace zel {

// Fault code reported for a C++ exception of our own compiler's kind.
constexpr uint32_t kCppExceptionFault = 0xE0474343u;
// Fault code reported when the call ended in abort().
constexpr uint32_t kAbortFault = 0xE0414254u;

struct GuardOutcome {
    bool faulted = false;
    uint32_t faultCode = 0;  // the structured exception code when faulted
    long value = 0;          // the call's result when it did not fault
};

using GuardedFunction = long (*)(void* context);

// On i386, GCC's C++ exceptions are DWARF-2 and never travel the structured exception chain: one
// thrown by a module with its own (static) runtime finds no handler beyond that module's frames,
// and its runtime calls std::terminate and then abort(). While a guarded call runs, SIGABRT of
// msvcrt.dll is ours: an abort() on a thread inside a guarded call becomes the structured
// exception kAbortFault, caught by the innermost guard; elsewhere the handler that was there
// before runs. The faulting module's frames are left without their clean-ups (on i386 a
// structured exception runs none of GCC's either), so guarded calls hold nothing of ours but
// their arguments.
GuardOutcome RunGuarded(GuardedFunction function, void* context);

// Runs a callable returning a number.
template <class Callable>
GuardOutcome RunGuarded(Callable& callable) {
    return RunGuarded(
        [](void* context) -> long {
            return static_cast<long>((*static_cast<Callable*>(context))());
        },
        &callable);
}

}  // namespace zel
