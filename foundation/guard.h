// Runs a call into an outside library so that a fault inside it (an access violation or any other
// structured exception, or a C++ exception) comes back as a fault instead of ending the process.
// GCC has no __try/__except: a small assembly frame registers a structured exception handler that
// unwinds the faulting frames and resumes after the call.
#pragma once

#include <cstdint>

namespace zel {

// Fault code reported for a C++ exception of our own compiler's kind.
constexpr uint32_t kCppExceptionFault = 0xE0474343u;

struct GuardOutcome {
    bool faulted = false;
    uint32_t faultCode = 0;  // the structured exception code when faulted
    long value = 0;          // the call's result when it did not fault
};

using GuardedFunction = long (*)(void* context);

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
