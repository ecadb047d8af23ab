#include "foundation/guard.h"

#include <windows.h>

#include <exception>

// The assembly frames (guard_x64.S, guard_x86.S).
extern "C" long zel_guard_invoke(zel::GuardedFunction function, void* context, uint32_t* faultCode);
extern "C" char zel_guard_resume[];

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

#else

struct GuardRegistration {  // laid out on the stack by zel_guard_invoke
    GuardRegistration* previous;
    void* handler;
    uint32_t* faultCode;
    DWORD savedEbp;
};

extern "C" void zel_guard_unwind_to(void* targetFrame, EXCEPTION_RECORD* record);

extern "C" EXCEPTION_DISPOSITION __cdecl zel_guard_handler(EXCEPTION_RECORD* record,
                                                           void* establisherFrame, CONTEXT* context,
                                                           void*) {
    if (record->ExceptionFlags & kUnwindFlags) return ExceptionContinueSearch;
    auto* registration = static_cast<GuardRegistration*>(establisherFrame);
    *registration->faultCode = record->ExceptionCode != 0 ? record->ExceptionCode : 1u;
    // Lets the handlers of the frames below ours clean up, and takes them off the chain.
    zel_guard_unwind_to(establisherFrame, record);
    context->Esp = reinterpret_cast<DWORD>(registration);
    context->Ebp = registration->savedEbp;
    context->Eip = reinterpret_cast<DWORD>(zel_guard_resume);
    context->Eax = static_cast<DWORD>(-1);
    return ExceptionContinueExecution;
}

#endif

namespace zel {

GuardOutcome RunGuarded(GuardedFunction function, void* context) {
    CallFrame frame{function, context, false};
    uint32_t faultCode = 0;
    const long value = zel_guard_invoke(&CallCatchingCpp, &frame, &faultCode);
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
