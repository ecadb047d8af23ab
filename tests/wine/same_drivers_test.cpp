// PrMeridSameDrvs through the kit's ZLSAMEDRV.EXE, which stands for the ink-order program started
// from its menu: the export starts that program again for every printer of the driver, and each
// copy records its command line. The export restarts its caller, so the test never calls it itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace {

// The log name carries the process ID so separate test processes never share a file. The program
// finds the name through ZEL_SAMEDRV_LOG, which SetUp sets and which child processes inherit,
// because CreateProcessW gets no environment block of its own.
std::wstring LogPath() {
    return zeltest::TempFolder() + L"zeltest-samedrv-" + std::to_wstring(GetCurrentProcessId()) +
           L".log";
}

// Runs the stand-in with the mode and answers its exit code.
DWORD RunMenuStart(const std::wstring& mode) {
    // Each of the five arguments is quoted so that a path or name with spaces stays one argument:
    // program, monitor path, driver name, model ID and mode. The tests pass the mode as the last
    // one.
    std::wstring line = L"\"" + zeltest::HostPath(ZEL_SAME_DRIVERS_PATH) + L"\" \"" +
                        zeltest::HostPath(ZEL_ZELMON_PATH) + L"\" \"" + zelkit::kSampleDriverName +
                        L"\" \"" + zelkit::kSampleModelId + L"\" \"" + mode + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command-line buffer, so a writable std::wstring is passed.
    // A start failure answers 0xFFFFFFFF, which no test expects.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 0xFFFFFFFF;
    }
    // If the program is still running after 30 seconds, GetExitCodeProcess reports STILL_ACTIVE.
    // The test then fails on the exit code instead of hanging.
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// The copies started by the export run on their own and may write after RunMenuStart has returned.
// This therefore polls up to 100 times at 100 ms, about ten seconds, and answers the last read
// whether or not the part appeared, leaving the decision to the caller's find.
std::string WaitForLine(const std::string& part) {
    std::string log;
    for (int i = 0; i < 100; ++i) {
        log = zeltest::ReadFileBytes(LogPath());
        if (log.find(part) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return log;
}

class SameDrivers : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        // The variable is set before any program is started, and a log left from an earlier run is
        // deleted so that only this test's lines are read.
        SetEnvironmentVariableW(L"ZEL_SAMEDRV_LOG", LogPath().c_str());
        DeleteFileW(LogPath().c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"ZEL_SAMEDRV_LOG", nullptr);
        DeleteFileW(LogPath().c_str());
    }
    // Expected lines are m_program, then the switch " /A" or " /ASMRT", then m_options, which is
    // the command line each started copy records.
    const std::string m_program =
        "\"" + zel::ToUtf8(zeltest::HostPath(ZEL_SAME_DRIVERS_PATH)) + "\"";
    const std::string m_options =
        " /T \"MENU\" /P \"KAVRO ZJ5000 series\" /O\"FILE:\" /D \"KAVRO ZJ5000 series\" "
        "/M \"ZJ5000\"";
};

TEST_F(SameDrivers, AMenuStartStartsTheProgramForEveryPrinterOfTheDriver) {
    const zeltest::ScopedInstallData data{};
    EXPECT_EQ(RunMenuStart(L"MENU"), 1u);
    const std::string expected = m_program + " /A" + m_options;
    // Searching for the expected text followed by "\n" requires the recorded line to end exactly
    // there, so a longer line that only begins the same way does not pass. The whole log is
    // printed on failure.
    EXPECT_NE(WaitForLine(expected).find(expected + "\n"), std::string::npos)
        << zeltest::ReadFileBytes(LogPath());
}

TEST_F(SameDrivers, AnExistingShopLibraryGivesTheSmartForm) {
    // An install entry SMRT_MERIDO that names an existing file switches the started program's
    // switch from /A to /ASMRT.
    const zeltest::ScopedInstallData data{
        {"SMRT_MERIDO", "\"" + zel::ToUtf8(zeltest::HostPath(ZEL_ZELMON_PATH)) + "\""}};
    EXPECT_EQ(RunMenuStart(L"MENU"), 1u);
    const std::string expected = m_program + " /ASMRT" + m_options;
    EXPECT_NE(WaitForLine(expected).find(expected + "\n"), std::string::npos)
        << zeltest::ReadFileBytes(LogPath());
}

TEST_F(SameDrivers, OtherModesStartNothing) {
    const zeltest::ScopedInstallData data{};
    // Both modes still answer 1 like MENU. "menu" in lower case shows that the mode is compared
    // case-sensitively.
    EXPECT_EQ(RunMenuStart(L"AUTO20"), 1u);
    EXPECT_EQ(RunMenuStart(L"menu"), 1u);
    // With nothing expected there is no line to wait for, so a fixed second gives any wrongly
    // started copy time to write before the log must be empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(zeltest::ReadFileBytes(LogPath()), "");
}

}  // namespace
