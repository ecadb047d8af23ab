// The watchdog's thread with short periods: when it calls, when it does not, how fast it ends,
// and its named event.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "window/watch_dog.h"

namespace zeltest {
namespace {

using zel::CWatchDog;

// The emergency procedure of a test: counts its calls and keeps the time of the first.
struct Calls {
    std::atomic<int> count{0};
    std::atomic<ULONGLONG> firstTick{0};

    CWatchDog::EmergencyProc Procedure() {
        return [this] {
            ULONGLONG none = 0;
            firstTick.compare_exchange_strong(none, GetTickCount64());
            ++count;
        };
    }
};

// Waits until the count reaches at least `wanted`; false after the limit.
bool WaitForCalls(const Calls& calls, int wanted, DWORD limitMs = 3000) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (calls.count < wanted) {
        if (GetTickCount64() > end) return false;
        Sleep(5);
    }
    return true;
}

// Statuses (or other signals) every stepMs for durationMs.
template <class Step>
void Repeat(DWORD stepMs, DWORD durationMs, Step step) {
    const ULONGLONG end = GetTickCount64() + durationMs;
    while (GetTickCount64() < end) {
        step();
        Sleep(stepMs);
    }
}

TEST(WatchDog, CallsOncePerSilentPeriodAndNotBefore) {
    CWatchDog dog;
    Calls calls;
    dog.SetPeriodMilliseconds(150);
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(dog.Wakeup(L"ZJ5000 watch", calls.Procedure()));
    ASSERT_TRUE(WaitForCalls(calls, 2));
    // The first call only after a whole period (the tick counter is coarse: 16 ms).
    EXPECT_GE(calls.firstTick - start, 150u - 16u);
    // Once per period while the silence lasts, never in a busy loop.
    const int before = calls.count;
    Sleep(600);
    EXPECT_LE(calls.count - before, 5);
    EXPECT_GE(calls.count - before, 1);
}

TEST(WatchDog, StatusesMoreOftenThanThePeriodKeepItQuiet) {
    CWatchDog dog;
    Calls calls;
    dog.SetPeriodMilliseconds(500);
    ASSERT_TRUE(dog.Wakeup(L"ZJ5000 busy", calls.Procedure()));
    Repeat(50, 1500, [&] { dog.IncrementCounter(); });
    EXPECT_EQ(calls.count, 0);
    // Silence again: the watch calls.
    EXPECT_TRUE(WaitForCalls(calls, 1));
}

// Anyone on the desktop can signal the named event. A wake-up without a new status is not a
// silent period: the watch keeps counting from the last status.
TEST(WatchDog, ForeignSignalsOfTheEventDoNotCountAsPeriods) {
    CWatchDog dog;
    Calls calls;
    dog.SetPeriodMilliseconds(400);
    ASSERT_TRUE(dog.Wakeup(L"ZJ5000 foreign", calls.Procedure()));
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE,
                              CWatchDog::PeriodEventName(L"ZJ5000 foreign").c_str());
    ASSERT_NE(event, nullptr);
    Repeat(30, 1000, [&] { SetEvent(event); });
    CloseHandle(event);
    EXPECT_GE(calls.count, 1);
    EXPECT_LE(calls.count, 3);
}

TEST(WatchDog, ShutdownEndsAtOnceAndRestoresTheStart) {
    CWatchDog dog;
    Calls calls;
    dog.SetPeriodSecond(45);
    ASSERT_TRUE(dog.Wakeup(L"ZJ5000 stop", calls.Procedure()));
    dog.IncrementCounter();
    EXPECT_TRUE(dog.IsRunning());
    Sleep(50);  // the thread is inside its wait
    const ULONGLONG start = GetTickCount64();
    dog.Shutdown();
    EXPECT_LT(GetTickCount64() - start, 250u);
    EXPECT_FALSE(dog.IsRunning());
    EXPECT_EQ(dog.Counter(), 0u);
    EXPECT_EQ(dog.PeriodMilliseconds(), CWatchDog::kDefaultPeriodSeconds * 1000);
    EXPECT_EQ(calls.count, 0);
    // The event went with the watch.
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, CWatchDog::PeriodEventName(L"ZJ5000 stop").c_str()),
              nullptr);
    dog.Shutdown();  // again: nothing to do

    // It can be woken again.
    dog.SetPeriodMilliseconds(100);
    ASSERT_TRUE(dog.Wakeup(L"ZJ5000 stop", calls.Procedure()));
    EXPECT_TRUE(WaitForCalls(calls, 1));
}

TEST(WatchDog, WakeupWhileRunningChangesNothing) {
    CWatchDog dog;
    Calls first;
    Calls second;
    dog.SetPeriodMilliseconds(100);
    ASSERT_TRUE(dog.Wakeup(L"ZJ5000 first", first.Procedure()));
    EXPECT_TRUE(dog.Wakeup(L"ZJ5000 second", second.Procedure()));
    EXPECT_TRUE(WaitForCalls(first, 2));
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, CWatchDog::PeriodEventName(L"ZJ5000 second").c_str()),
              nullptr);
}

TEST(WatchDog, BackslashesOfANetworkPrinterBecomeSlashes) {
    EXPECT_EQ(CWatchDog::PeriodEventName(L"\\\\server\\ZJ5000"),
              L"WatchDogPeriodEvent_//server/ZJ5000");
    CWatchDog dog;
    Calls calls;
    ASSERT_TRUE(dog.Wakeup(L"\\\\server\\ZJ5000", calls.Procedure()));
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, L"WatchDogPeriodEvent_//server/ZJ5000");
    EXPECT_NE(event, nullptr);
    if (event != nullptr) CloseHandle(event);
}

// The event's name taken by another kind of object (any process can do that): the watch runs
// without early wake-ups and still calls only after a silent period.
TEST(WatchDog, WithoutItsEventTheWatchStillCountsStatuses) {
    const HANDLE squatter =
        CreateMutexW(nullptr, FALSE, CWatchDog::PeriodEventName(L"ZJ5000 taken").c_str());
    ASSERT_NE(squatter, nullptr);
    ASSERT_EQ(
        CreateEventW(nullptr, TRUE, FALSE, CWatchDog::PeriodEventName(L"ZJ5000 taken").c_str()),
        nullptr);
    CWatchDog dog;
    Calls calls;
    dog.SetPeriodMilliseconds(300);
    ASSERT_TRUE(dog.Wakeup(L"ZJ5000 taken", calls.Procedure()));
    Repeat(50, 1000, [&] { dog.IncrementCounter(); });
    EXPECT_EQ(calls.count, 0);
    EXPECT_TRUE(WaitForCalls(calls, 1));
    const ULONGLONG start = GetTickCount64();
    dog.Shutdown();
    EXPECT_LT(GetTickCount64() - start, 250u);
    CloseHandle(squatter);
}

TEST(WatchDog, PeriodZeroIsRefusedAndHugeOnesAreCapped) {
    CWatchDog dog;
    dog.SetPeriodSecond(45);
    EXPECT_EQ(dog.PeriodMilliseconds(), 45000u);
    dog.SetPeriodSecond(0);
    EXPECT_EQ(dog.PeriodMilliseconds(), 45000u);
    dog.SetPeriodMilliseconds(0);
    EXPECT_EQ(dog.PeriodMilliseconds(), 45000u);
    dog.SetPeriodSecond(0xFFFFFFFFu);
    EXPECT_LT(dog.PeriodMilliseconds(), INFINITE);
    EXPECT_GT(dog.PeriodMilliseconds(), 45000u);
}

TEST(WatchDog, EmergencyProcedureMayShutTheWatchDown) {
    Calls calls;
    {
        CWatchDog dog;
        dog.SetPeriodMilliseconds(50);
        ASSERT_TRUE(dog.Wakeup(L"ZJ5000 self", [&] {
            ++calls.count;
            dog.Shutdown();
        }));
        ASSERT_TRUE(WaitForCalls(calls, 1));
        Sleep(200);
        EXPECT_EQ(calls.count, 1);
        EXPECT_FALSE(dog.IsRunning());
    }  // the destructor joins the thread that ended by itself
    EXPECT_EQ(calls.count, 1);
}

TEST(WatchDog, AThrowingProcedureDoesNotEndTheWatch) {
    CWatchDog dog;
    std::atomic<int> count{0};
    dog.SetPeriodMilliseconds(50);
    ASSERT_TRUE(dog.Wakeup(L"ZJ5000 throw", [&] {
        ++count;
        throw std::runtime_error("window gone");
    }));
    const ULONGLONG end = GetTickCount64() + 3000;
    while (count < 2 && GetTickCount64() < end) Sleep(5);
    EXPECT_GE(count, 2);
}

}  // namespace
}  // namespace zeltest
