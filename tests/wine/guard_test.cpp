// The guard around calls into outside libraries: faults of every kind come back as results.
#include "foundation/guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace zel {
namespace {

// Volatile, so the address is read at run time and the store below really goes through it.
volatile uintptr_t g_unmapped = 0x20;
volatile int g_depthReached = 0;

// Kept out of line, so the faulting store sits in a frame of its own.
__attribute__((noinline)) long WriteThroughUnmappedPointer() {
    *reinterpret_cast<volatile int*>(g_unmapped) = 1;
    return 5;
}

// Recurses through depth frames before the fault. g_depthReached records the last depth entered,
// so reading 0 afterwards shows the bottom frame was reached.
__attribute__((noinline)) long DeepFault(int depth) {
    g_depthReached = depth;
    if (depth == 0) return WriteThroughUnmappedPointer();
    return DeepFault(depth - 1) + 1;
}

TEST(Guard, PassesTheResultOfACallThatDoesNotFault) {
    auto call = [] { return 1234L; };
    // A value from a call that does not fault passes through as is, and a negative value is not
    // taken for a fault either.
    const GuardOutcome outcome = RunGuarded(call);
    EXPECT_FALSE(outcome.faulted);
    EXPECT_EQ(outcome.value, 1234);
    auto negative = [] { return -99L; };
    EXPECT_FALSE(RunGuarded(negative).faulted);
}

TEST(Guard, CatchesAnAccessViolationSeveralFramesDeep) {
    auto call = [] { return DeepFault(3); };
    const GuardOutcome outcome = RunGuarded(call);
    EXPECT_TRUE(outcome.faulted);
    EXPECT_EQ(outcome.faultCode, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_EQ(g_depthReached, 0);
}

TEST(Guard, CatchesStructuredAndCppExceptions) {
    // A raised code comes back unchanged as faultCode, while a C++ throw is reported as
    // kCppExceptionFault instead of a code of its own.
    auto raise = [] {
        RaiseException(0xE06D7363, 0, 0, nullptr);  // a C++ exception of another compiler
        return 0L;
    };
    GuardOutcome outcome = RunGuarded(raise);
    EXPECT_TRUE(outcome.faulted);
    EXPECT_EQ(outcome.faultCode, 0xE06D7363u);

    auto divide = [] {
        RaiseException(EXCEPTION_INT_DIVIDE_BY_ZERO, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        return 0L;
    };
    EXPECT_EQ(RunGuarded(divide).faultCode, static_cast<uint32_t>(EXCEPTION_INT_DIVIDE_BY_ZERO));

    auto cpp = []() -> long { throw std::runtime_error("inside the library"); };
    outcome = RunGuarded(cpp);
    EXPECT_TRUE(outcome.faulted);
    EXPECT_EQ(outcome.faultCode, kCppExceptionFault);
}

TEST(Guard, AnAbortInsideTheCallIsAFault) {
    // On i386 this is where a C++ exception thrown by a module with its own runtime ends.
    auto aborting = []() -> long { std::abort(); };
    for (int i = 0; i < 2; ++i) {  // the C runtime resets its handler at every abort
        const GuardOutcome outcome = RunGuarded(aborting);
        EXPECT_TRUE(outcome.faulted);
        EXPECT_EQ(outcome.faultCode, kAbortFault);
    }
}

// Counts calls of the process's own SIGABRT handler, using InterlockedIncrement.
volatile LONG g_processAbortHandlerCalls = 0;

void __cdecl CountAbort(int) { InterlockedIncrement(&g_processAbortHandlerCalls); }

// Two events: inside is set once the guarded call is running, and release lets that call return.
struct GuardedWait {
    HANDLE inside;
    HANDLE release;
};

DWORD WINAPI WaitInsideAGuardedCall(void* parameter) {
    auto* events = static_cast<GuardedWait*>(parameter);
    auto wait = [events] {
        SetEvent(events->inside);
        return static_cast<long>(WaitForSingleObject(events->release, INFINITE));
    };
    // A thread result of 1 means the guarded wait was reported as a fault; 0 means it returned
    // normally.
    return RunGuarded(wait).faulted ? 1 : 0;
}

TEST(Guard, AnAbortOutsideGuardedCallsReachesTheProcessOwnHandler) {
    using AbortHandler = void(__cdecl*)(int);
    const AbortHandler before = std::signal(SIGABRT, &CountAbort);
    GuardedWait events{CreateEventW(nullptr, TRUE, FALSE, nullptr),
                       CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, &WaitInsideAGuardedCall, &events, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Waits until the other thread is inside RunGuarded before raising the abort.
    WaitForSingleObject(events.inside, INFINITE);

    std::raise(SIGABRT);  // on this thread, while the other one is inside a guarded call
    // The abort raised outside the guarded call reaches CountAbort exactly once.
    EXPECT_EQ(g_processAbortHandlerCalls, 1);

    SetEvent(events.release);
    WaitForSingleObject(thread, INFINITE);
    DWORD threadResult = 2;
    GetExitCodeThread(thread, &threadResult);
    EXPECT_EQ(threadResult, 0u);
    // Putting the old handler back returns CountAbort, so the guard's handler was gone once its
    // last call ended.
    EXPECT_EQ(std::signal(SIGABRT, before), &CountAbort) << "given back after the last call";
    CloseHandle(thread);
    CloseHandle(events.inside);
    CloseHandle(events.release);
}

TEST(Guard, LeavesExceptionsHandledInsideTheCallAlone) {
    auto handledInside = [] {
        try {
            throw std::runtime_error("handled by the library itself");
        } catch (const std::exception&) {
            return 7L;
        }
    };
    // An exception caught inside the call leaves no fault, and the call's value passes through.
    const GuardOutcome outcome = RunGuarded(handledInside);
    EXPECT_FALSE(outcome.faulted);
    EXPECT_EQ(outcome.value, 7);
}

TEST(Guard, NestsAndWorksAgainAfterAFault) {
    auto crashing = [] { return DeepFault(0); };
    auto aborting = []() -> long { std::abort(); };
    auto throwing = []() -> long { throw std::logic_error("inner"); };
    auto raising = [] {
        RaiseException(EXCEPTION_INT_DIVIDE_BY_ZERO, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        return 0L;
    };
    auto outer = [&] {
        long faults = 0;
        faults += RunGuarded(crashing).faulted;
        faults += RunGuarded(aborting).faulted;
        faults += RunGuarded(throwing).faulted;
        faults += RunGuarded(raising).faulted;
        // Each of the four inner calls faults, so the outer call returns 4 * 10 + 2 = 42 without
        // faulting itself.
        return faults * 10 + 2;
    };
    // Three rounds show that a fault leaves the guard ready for the next call, nested or not.
    for (int i = 0; i < 3; ++i) {
        const GuardOutcome outcome = RunGuarded(outer);
        EXPECT_FALSE(outcome.faulted);
        EXPECT_EQ(outcome.value, 42);
    }
}

}  // namespace
}  // namespace zel
