#include "foundation/guard.h"

#include <windows.h>

#include <csignal>
#include <exception>

// The assembly frames (guard_x64.S, guard_x86.S).
extern "C" long zel_guard_invoke(zel::GuardedFunction function, void* context, uint32_t* faultCode);

namespace {

constexpr DWORD kUnwindFlags = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND | 0x20 | 0x40;

struct CallFrame {
    zel::GuardedFunction function;
    void* context;
    bool cppFault;
};

// Runs inside the assembly frame; our own compiler's C++ exceptions stop here.
long CallCatchingCpp(void* raw) {
    auto* frame = static_cast<CallFrame*>(raw);
    try {
        return frame->function(frame->context);
    } catch (...) {
        frame->cppFault = true;
        return -1;
    }
}

}  // namespace

#if defined(_WIN64)

extern "C" char zel_guard_resume[];
extern "C" char zel_guard_invoke_end[];

// The frame of zel_guard_invoke keeps the fault-code pointer at this offset from its stack pointer.
constexpr size_t kFaultCodeSlot = 40;

extern "C" EXCEPTION_DISPOSITION zel_guard_handler(EXCEPTION_RECORD* record, void* establisherFrame,
                                                   CONTEXT* context, DISPATCHER_CONTEXT* dispatch) {
    if (record->ExceptionFlags & kUnwindFlags) return ExceptionContinueSearch;
    uint32_t* faultCode =
        *reinterpret_cast<uint32_t**>(static_cast<char*>(establisherFrame) + kFaultCodeSlot);
    *faultCode = record->ExceptionCode != 0 ? record->ExceptionCode : 1u;
    // Unwinds every frame below ours, running their clean-ups, and resumes after the call.
    RtlUnwindEx(establisherFrame, zel_guard_resume, record, reinterpret_cast<void*>(-1), context,
                dispatch->HistoryTable);
    return ExceptionContinueSearch;
}

namespace {

// Whether a frame of zel_guard_invoke is on this thread's stack.
bool ThreadIsInsideGuard() {
    void* frames[256];
    const USHORT count = RtlCaptureStackBackTrace(0, 256, frames, nullptr);
    for (USHORT i = 0; i < count; ++i) {
        if (frames[i] >= reinterpret_cast<void*>(&zel_guard_invoke) &&
            frames[i] < static_cast<void*>(zel_guard_invoke_end)) {
            return true;
        }
    }
    return false;
}

}  // namespace

#else

struct GuardRegistration {        // laid out on the stack by zel_guard_invoke; the first two are
    GuardRegistration* previous;  // those of every record on the chain
    void* handler;
    uint32_t* faultCode;
};

extern "C" void zel_guard_unwind_to(void* targetFrame, EXCEPTION_RECORD* record);
extern "C" [[noreturn]] void zel_guard_resume_at(GuardRegistration* registration);

// Never returns to the dispatcher: an exception raised as non-continuable (and some faults are)
// must not be continued, so the handler leaves the way __except does, by unwinding the chain
// down to its own record and jumping to the code after the call with that frame's stack.
extern "C" EXCEPTION_DISPOSITION __cdecl zel_guard_handler(EXCEPTION_RECORD* record,
                                                           void* establisherFrame, CONTEXT*,
                                                           void*) {
    if (record->ExceptionFlags & kUnwindFlags) return ExceptionContinueSearch;
    auto* registration = static_cast<GuardRegistration*>(establisherFrame);
    *registration->faultCode = record->ExceptionCode != 0 ? record->ExceptionCode : 1u;
    // Lets the handlers of the frames below ours clean up, and takes them off the chain.
    zel_guard_unwind_to(establisherFrame, record);
    zel_guard_resume_at(registration);
}

namespace {

// Whether a record of zel_guard_invoke is on this thread's exception chain.
bool ThreadIsInsideGuard() {
    const GuardRegistration* record = nullptr;
    __asm__("movl %%fs:0, %0" : "=r"(record));  // the head of the chain, the TIB's first field
    for (; record != nullptr && record != reinterpret_cast<const GuardRegistration*>(-1);
         record = record->previous) {
        if (record->handler == reinterpret_cast<void*>(&zel_guard_handler)) return true;
    }
    return false;
}

}  // namespace

#endif

namespace {

using AbortHandler = void(__cdecl*)(int);

// msvcrt.dll's SIGABRT belongs to the guard while at least one guarded call runs. Process-wide,
// as the C runtime's table is; a lock that needs no set-up.
SRWLOCK g_abortLock = SRWLOCK_INIT;
int g_guardedCalls = 0;
AbortHandler g_previousAbortHandler = SIG_DFL;

void __cdecl OnAbort(int signal);

// Puts the guard's handler back while guarded calls run: the C runtime resets a handler to the
// default before calling it, and a handler that was there before may put itself back. Such a
// handler becomes the one to give back. Under the lock.
void KeepAbortWhileGuarding() {
    if (g_guardedCalls == 0) return;
    const AbortHandler current = std::signal(SIGABRT, &OnAbort);
    if (current != &OnAbort && current != SIG_DFL && current != SIG_ERR) {
        g_previousAbortHandler = current;
    }
}

void __cdecl OnAbort(int signal) {
    AcquireSRWLockExclusive(&g_abortLock);
    const AbortHandler previous = g_previousAbortHandler;
    KeepAbortWhileGuarding();
    ReleaseSRWLockExclusive(&g_abortLock);
    if (ThreadIsInsideGuard()) {
        RaiseException(zel::kAbortFault, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    }
    // Not inside a guarded call: as if the guard were not there.
    if (previous == SIG_IGN) return;
    if (previous == SIG_DFL) {
        std::signal(SIGABRT, SIG_DFL);
        std::raise(SIGABRT);
        return;
    }
    previous(signal);
    AcquireSRWLockExclusive(&g_abortLock);
    KeepAbortWhileGuarding();
    ReleaseSRWLockExclusive(&g_abortLock);
}

void TakeAbort() {
    AcquireSRWLockExclusive(&g_abortLock);
    if (g_guardedCalls++ == 0) {
        const AbortHandler previous = std::signal(SIGABRT, &OnAbort);
        g_previousAbortHandler = previous == SIG_ERR ? SIG_DFL : previous;
    }
    ReleaseSRWLockExclusive(&g_abortLock);
}

void GiveBackAbort() {
    AcquireSRWLockExclusive(&g_abortLock);
    if (--g_guardedCalls == 0) std::signal(SIGABRT, g_previousAbortHandler);
    ReleaseSRWLockExclusive(&g_abortLock);
}

}  // namespace

namespace zel {

GuardOutcome RunGuarded(GuardedFunction function, void* context) {
    CallFrame frame{function, context, false};
    uint32_t faultCode = 0;
    TakeAbort();
    const long value = zel_guard_invoke(&CallCatchingCpp, &frame, &faultCode);
    GiveBackAbort();
    GuardOutcome outcome;
    if (faultCode != 0) {
        outcome.faulted = true;
        outcome.faultCode = faultCode;
    } else if (frame.cppFault) {
        outcome.faulted = true;
        outcome.faultCode = kCppExceptionFault;
    } else {
        outcome.value = value;
    }
    return outcome;
}

}  // namespace zel
