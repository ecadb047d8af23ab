// The lock around the monitor map's check and recording: while another process or thread holds
// it, a check waits and records nothing; checks that race for one printer let exactly one go on.
#include "foundation/monitor_map.h"

#include <windows.h>
#include <process.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

HWND NewWindow() {
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                           nullptr);
}

// One MultiExecuteCheck for the sample printer on a thread of its own, started when its gate
// opens.
struct Check {
    HANDLE gate = nullptr;
    HWND window = nullptr;
    int result = -1;
    HWND other = nullptr;
    HANDLE map = nullptr;
    HANDLE thread = nullptr;

    static unsigned __stdcall Run(void* argument) {
        Check& check = *static_cast<Check*>(argument);
        WaitForSingleObject(check.gate, INFINITE);
        check.result = MultiExecuteCheck(zelkit::kSamplePrinterName, L"FILE:", kAppStatusWindow,
                                         check.window, &check.other, &check.map);
        return 0;
    }
    bool Start() {
        thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Run, this, 0, nullptr));
        return thread != nullptr;
    }
    bool Finished(DWORD waitMs) const { return WaitForSingleObject(thread, waitMs) == 0; }
    void Close() {
        if (thread != nullptr) CloseHandle(thread);
        if (map != nullptr) {
            // Only the window that was recorded clears its entry.
            if (result == kMapMayShow) {
                ClearMapWindow(map, zelkit::kSamplePrinterName, L"", kAppStatusWindow);
            }
            CloseHandle(map);
        }
        thread = nullptr;
        map = nullptr;
    }
};

class MonitorMapCheckLock : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        m_gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(m_gate, nullptr);
    }
    void TearDown() override { CloseHandle(m_gate); }

    static std::string MapName() {
        return "ZelTestLockMap_" + std::to_string(GetCurrentProcessId());
    }

    HANDLE m_gate = nullptr;
    zeltest::ScopedInstallData m_installData{{{"MapFileName", "\"" + MapName() + "\""}}};
};

TEST_F(MonitorMapCheckLock, ACheckWaitsWhileTheLockIsHeldElsewhere) {
    const std::wstring mapName = MonitorMapName(zelkit::kSamplePrinterName);
    const std::string expected = MapName();
    ASSERT_EQ(mapName, std::wstring(expected.begin(), expected.end()));
    HANDLE held = CreateMutexW(nullptr, TRUE, MonitorMapLockName(mapName).c_str());
    ASSERT_NE(held, nullptr);

    Check check;
    check.gate = m_gate;
    check.window = NewWindow();
    ASSERT_TRUE(check.Start());
    SetEvent(m_gate);
    EXPECT_FALSE(check.Finished(500)) << "the check goes on only with the lock";
    HANDLE map = OpenFileMappingW(FILE_MAP_READ, FALSE, mapName.c_str());
    if (map != nullptr) {
        // Whatever made the map, the window is not recorded while the lock is held elsewhere.
        const void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, kMapSlotBytes);
        ASSERT_NE(view, nullptr);
        EXPECT_NE(std::memcmp(view, zelkit::kSamplePrinterName, 10), 0);
        UnmapViewOfFile(view);
        CloseHandle(map);
    }

    ReleaseMutex(held);
    ASSERT_TRUE(check.Finished(5000));
    EXPECT_EQ(check.result, kMapMayShow);
    CloseHandle(held);
    check.Close();
    DestroyWindow(check.window);
}

// Several status windows of one printer opening at the same moment: one shows, every other one
// is told of it.
TEST_F(MonitorMapCheckLock, OfCheckersRacingForOnePrinterExactlyOneGoesOn) {
    constexpr int kRounds = 20;
    constexpr int kCheckers = 6;
    for (int round = 0; round < kRounds; ++round) {
        ResetEvent(m_gate);
        std::vector<Check> checks(kCheckers);
        for (Check& check : checks) {
            check.gate = m_gate;
            check.window = NewWindow();
            ASSERT_TRUE(check.Start());
        }
        SetEvent(m_gate);
        HWND shown = nullptr;
        int mayShow = 0;
        for (Check& check : checks) {
            ASSERT_TRUE(check.Finished(20000));
            if (check.result == kMapMayShow) {
                ++mayShow;
                shown = check.window;
            }
        }
        EXPECT_EQ(mayShow, 1) << "round " << round;
        for (const Check& check : checks) {
            if (check.result == kMapAlreadyShown) {
                EXPECT_EQ(check.other, shown) << "round " << round;
            } else {
                EXPECT_EQ(check.result, kMapMayShow) << "round " << round;
            }
        }
        for (Check& check : checks) {
            check.Close();
            DestroyWindow(check.window);
        }
        if (mayShow != 1) break;
    }
}

}  // namespace
}  // namespace zel
