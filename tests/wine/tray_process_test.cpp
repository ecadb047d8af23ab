// The installed zeltray.exe run as its own process, as the library and the Run key start it: one
// program per printer, the second start refused, the remove start ending the first, and the
// driver's maintenance items reaching the utility library through the program's menu.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "prefs/tray_icon_start.h"
#include "tests/wine/kit_fixture.h"
#include "tray/main_frame.h"

namespace {

using zelkit::kSampleDriverName;
using zelkit::kSampleModelId;
using zelkit::kSamplePrinterName;

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 100) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

// The tray windows of other processes: one per running tray program.
BOOL CALLBACK CollectTrayProgramWindow(HWND window, LPARAM data) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (std::wstring(name) == zel::kTrayWindowClass && process != GetCurrentProcessId()) {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    }
    return TRUE;
}

std::vector<HWND> TrayProgramWindows() {
    std::vector<HWND> found;
    EnumWindows(CollectTrayProgramWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

class TrayProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        m_utilityLog = zeltest::TempFolder() + L"zeltest-tray-process-" +
                       std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(m_utilityLog.c_str());
        // The programs started below inherit the variable.
        SetEnvironmentVariableW(L"ZEL_UT_CALLS", m_utilityLog.c_str());
        m_userKey = zel::CreateMonitoringReg(kSamplePrinterName);
        ASSERT_FALSE(m_userKey.empty());
        zel::RegistryKey user(HKEY_CURRENT_USER, m_userKey, false, KEY_ALL_ACCESS);
        ASSERT_TRUE(user.SetDword(zel::layout::kTrayIconEnable, 1));
        ASSERT_TRUE(TrayProgramWindows().empty()) << "a tray program of another test still runs";
    }
    void TearDown() override {
        for (HWND window : TrayProgramWindows()) PostMessageW(window, WM_CLOSE, 0, 0);
        WaitFor([] { return TrayProgramWindows().empty(); }, 10000);
        SetEnvironmentVariableW(L"ZEL_UT_CALLS", nullptr);
        DeleteFileW(m_utilityLog.c_str());
    }

    static bool Start(bool show) {
        return zel::StartTrayIconExe(show, kSamplePrinterName, kSampleDriverName, L"FILE:",
                                     kSampleModelId);
    }

    std::wstring m_utilityLog;
    std::wstring m_userKey;
};

TEST_F(TrayProcess, OneProgramPerPrinterUntilTheRemoveStart) {
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(WaitFor([] { return TrayProgramWindows().size() == 1; }, 20000))
        << "the installed tray program did not come up";
    const HWND first = TrayProgramWindows().front();
    wchar_t title[64] = {};
    GetWindowTextW(first, title, 64);
    EXPECT_STREQ(title, zel::kTrayWindowTitle);
    EXPECT_FALSE(IsWindowVisible(first));

    // A second start for the printer hands over to the running program and ends.
    ASSERT_TRUE(Start(true));
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const std::vector<HWND> windows = TrayProgramWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front(), first);

    ASSERT_TRUE(Start(false));
    EXPECT_TRUE(WaitFor([] { return TrayProgramWindows().empty(); }, 15000))
        << "the remove start did not end the running program";
}

TEST_F(TrayProcess, MaintenanceItemRunsTheDriversUtility) {
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(WaitFor([] { return TrayProgramWindows().size() == 1; }, 20000));
    // Head cleaning, as the install data's "\Menu" describes it: the model's utility library and
    // function 2.
    PostMessageW(TrayProgramWindows().front(), WM_COMMAND, 921, 0);
    std::string log;
    EXPECT_TRUE(WaitFor(
        [&] {
            log = zeltest::ReadFileBytes(m_utilityLog);
            return !log.empty();
        },
        15000));
    EXPECT_EQ(log.rfind("UtCleanHeadW\tKAVRO ZJ5000 series\t", 0), 0u) << log;
}

}  // namespace
