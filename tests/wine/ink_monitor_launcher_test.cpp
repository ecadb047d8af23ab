// The ink monitor launcher against the sample driver: the kit's ink monitor program (installed
// where "INKMONITOR_NAME" points, under "Program Files") is started with its path quoted and its
// options in a file, once per notice; and the printer's ink monitor key is made from the
// machine's, in the registry or through the install data.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/registry_key.h"
#include "foundation/registry_redirect.h"
#include "foundation/text_convert.h"
#include "inksupply/ink_monitor_key.h"
#include "inksupply/ink_monitor_launcher.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"

namespace zeltest {
namespace {

// The printer, driver and mutex names all start with this text; the second test holds the mutex
// named by it plus "01" while launching for ink 1.
constexpr wchar_t kPrinter[] = L"KAVRO ZJ5000 series";
// A scratch key under the current user; each ink's notice state lives under its IC_JP\PopupInk0N
// subkey, and SetUp and TearDown delete the whole InkMonitor tree.
constexpr wchar_t kPrinterKey[] = L"Software\\ZelTest\\InkMonitor\\P01";
constexpr wchar_t kMachineKey[] = L"software\\KAVRO\\KAVRO ZJ5000 series IC_JP";
// The installed program path holds blanks, which the quoting test depends on.
constexpr wchar_t kInstalledProgram[] = L"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\ZLINKMON.EXE";

// For ink 2 this gives ...\P01\IC_JP\PopupInk02; the "0" is literal, so only single-digit inks get
// two digits.
std::wstring InkKey(int ink) {
    return std::wstring(kPrinterKey) + L"\\IC_JP\\PopupInk0" + std::to_wstring(ink);
}

// The default 99 tells a missing value apart from the 0 that SetUp writes.
DWORD StoredPopup(int ink) {
    zel::RegistryKey key(HKEY_CURRENT_USER, InkKey(ink), false, KEY_READ);
    return key.QueryDword(L"Popup", 99);
}

// Only the before/after difference is used, so option files left by other runs do not matter.
int CountOptionFiles() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((TempFolder() + L"ZL_*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

class InkMonitorLauncherTest : public ::testing::Test {
  protected:
    // The started program writes its log where ZEL_INKMON_LOG points; the process id in the name
    // keeps parallel runs apart. Only inks 0 to 3 get keys, so ink 5 or 6 has none.
    void SetUp() override {
        EnsureSampleDriver();
        m_log =
            TempFolder() + L"zeltest-inkmon-" + std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(m_log.c_str());
        SetEnvironmentVariableW(L"ZEL_INKMON_LOG", m_log.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZelTest\\InkMonitor");
        for (int ink = 0; ink < 4; ++ink) {
            zel::RegistryKey key(HKEY_CURRENT_USER, InkKey(ink), true, KEY_ALL_ACCESS);
            key.SetDword(L"Popup", 0);
            key.SetDword(L"IsPopup", 0);
        }
        // These fields show up in the option file as /p, /d, /o and /m, as the first test expects.
        m_printer.printerName = kPrinter;
        m_printer.driverName = kPrinter;
        m_printer.portName = L"FILE:";
        m_printer.modelId = L"ZJ5000";
        m_printer.printerKey = kPrinterKey;
    }
    // Removes both the user tree and the machine key, so the next test starts with neither.
    void TearDown() override {
        SetEnvironmentVariableW(L"ZEL_INKMON_LOG", nullptr);
        DeleteFileW(m_log.c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZelTest\\InkMonitor");
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZelTest\\InkMonitor");
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMachineKey);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMachineKey);
    }

    // The program's log once it holds `starts` blocks (each ends with an empty line).
    std::string WaitForLog(int starts) {
        // Polls 200 times at 50 ms, about ten seconds, then returns whatever is there so the
        // failing expectation prints it.
        for (int waited = 0; waited < 200; ++waited) {
            const std::string log = ReadFileBytes(m_log);
            int blocks = 0;
            for (size_t at = log.find("\n\n"); at != std::string::npos;
                 at = log.find("\n\n", at + 2)) {
                ++blocks;
            }
            if (blocks >= starts) return log;
            Sleep(50);
        }
        return ReadFileBytes(m_log);
    }

    std::wstring m_log;
    zel::InkSupplyPrinter m_printer;
};

// A program named "C:\Program.exe" would run in its place if the path, which holds blanks, were
// not quoted.
TEST_F(InkMonitorLauncherTest, TheProgramStartsQuotedWithItsOptionsOncePerNotice) {
    // Without quotes, CreateProcess would try "C:\Program.exe" first for "C:\Program Files\..."; a
    // log starting with the installed path proves the right program ran.
    const std::wstring trap = L"C:\\Program.exe";
    ASSERT_TRUE(CopyFileW(kInstalledProgram, trap.c_str(), FALSE));
    // A started low notice returns 1 and moves Popup from 0 to 1.
    EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"L", 2), 1);
    EXPECT_EQ(StoredPopup(2), 1u);
    const std::string log = WaitForLog(1);
    DeleteFileW(trap.c_str());
    const std::string program = "program: " + zel::ToUtf8(kInstalledProgram) + "\n";
    // rfind at position 0 checks that the log begins with this line.
    EXPECT_EQ(log.rfind(program, 0), 0u) << log;
    const std::string quoted = "command line: \"" + zel::ToUtf8(kInstalledProgram) + "\" /FU \"";
    EXPECT_NE(log.find(quoted), std::string::npos) << log;
    // The log writes the option file's line breaks as a literal backslash and n; /X "02" is ink 2
    // in two digits.
    EXPECT_NE(log.find("option file: /PPOP\\n /p\"KAVRO ZJ5000 series\"\\n /d\"KAVRO ZJ5000 "
                       "series\"\\n /o\"FILE:\"\\n /m\"ZJ5000\"\\n /PS \"L\"\\n /X \"02\"\\n"),
              std::string::npos)
        << log;

    // Popup 1 refuses a second low notice but lets the empty one through; Popup 2 then refuses
    // every later notice for the ink.
    EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"L", 2), 0) << "the low notice was shown";
    EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"E", 2), 1) << "the empty one comes once";
    EXPECT_EQ(StoredPopup(2), 2u);
    EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"E", 2), 0);
    EXPECT_NE(WaitForLog(2).find("/PS \"E\""), std::string::npos);
}

TEST_F(InkMonitorLauncherTest, NothingStartsWhileANoticeIsOnScreenOrTheInkIsSilenced) {
    // While this mutex exists, ink 1 gets no start; it is closed before the other cases.
    HANDLE onScreen = CreateMutexW(nullptr, FALSE, L"KAVRO ZJ5000 series01");
    EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"L", 1), 0);
    CloseHandle(onScreen);
    // IsPopup 1 silences ink 3 whatever its Popup value.
    zel::RegistryKey(HKEY_CURRENT_USER, InkKey(3), false, KEY_SET_VALUE).SetDword(L"IsPopup", 1);
    EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"E", 3), 0);
    EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"L", 5), 0) << "no key for the ink";
    // Refused notices leave Popup untouched.
    EXPECT_EQ(StoredPopup(1), 0u);
    EXPECT_EQ(StoredPopup(3), 0u);
}

// A program that does not start leaves no option file behind and the notice still due.
TEST_F(InkMonitorLauncherTest, AFailedStartDeletesTheOptionFileAndKeepsTheNoticeDue) {
    const int before = CountOptionFiles();
    {
        // Install data with no INKMONITOR_NAME entry, then one that points at a program that does
        // not exist.
        ScopedInstallData missing({{"INKMONITOR_NAME", std::nullopt}});
        EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"L", 0), 0);
    }
    {
        ScopedInstallData nowhere({{"INKMONITOR_NAME", "\"C:\\nowhere\\ZLINKMON.EXE\""}});
        EXPECT_EQ(zel::LaunchInkMonitor(m_printer, L"L", 0), 0);
    }
    // An equal count means any option file the failed launches wrote was removed again.
    EXPECT_EQ(CountOptionFiles(), before);
    EXPECT_EQ(StoredPopup(0), 0u);
}

// The printer's "IC_JP" key: kept when it exists, else made from the machine's key (in the
// registry, or listed in the driver's install data), or nothing when the machine has none.
TEST_F(InkMonitorLauncherTest, TheInkMonitorKeyIsMadeOnceFromTheMachines) {
    // CheckIniFlagIC_JP returns 1 when the user key already exists and reports its EnvCheck.
    const std::wstring userKey = std::wstring(kPrinterKey) + L"\\IC_JP";
    DWORD envCheck = 7;
    {
        zel::RegistryKey(HKEY_CURRENT_USER, userKey, false, KEY_SET_VALUE).SetDword(L"EnvCheck", 0);
        EXPECT_EQ(zel::CheckIniFlagIC_JP(kPrinter, kPrinterKey, &envCheck), 1);
        EXPECT_EQ(envCheck, 0u);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, userKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, userKey.c_str());
    envCheck = 7;
    // With neither a user nor a machine key, the result is -1, envCheck keeps its 7 and no key is
    // made.
    EXPECT_EQ(zel::CheckIniFlagIC_JP(kPrinter, kPrinterKey, &envCheck), -1) << "no machine key";
    EXPECT_EQ(envCheck, 7u);
    EXPECT_FALSE(zel::RegistryKey(HKEY_CURRENT_USER, userKey, false, KEY_READ).IsOpen());

    {
        // The install data lists the machine key and its values; the made key is read only after
        // this scope ends.
        ScopedFileContent installData(
            InstalledDriverFolder() + L"\\ZJINST.DAT",
            SampleInstallData() +
                "REGPATH=ICJ,\"HKEY_LOCAL_MACHINE\\software\\KAVRO\\KAVRO ZJ5000 series "
                "IC_JP\"\r\nREGENTER=ICJ,\"Initialize\",1\r\nREGENTER=ICJ,\"Disable\",1\r\n");
        zel::RegistryRedirectScope redirect(zel::kRedirectByDriver, kPrinter);
        EXPECT_EQ(zel::CheckIniFlagIC_JP(kPrinter, kPrinterKey, &envCheck), 0);
    }
    EXPECT_EQ(envCheck, 1u);
    {
        zel::RegistryKey made(HKEY_CURRENT_USER, userKey, false, KEY_READ);
        // The install data sets Initialize to 1, yet the made key holds 0, and EnvCheck is 1.
        EXPECT_EQ(made.QueryDword(L"Initialize", 7), 0u) << "started afresh, then cleared";
        EXPECT_EQ(made.QueryDword(L"Disable", 7), 1u);
        EXPECT_EQ(made.QueryDword(L"EnvCheck", 7), 1u);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, userKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, userKey.c_str());
    {
        // A real machine key now exists, so the copy comes from it: Disable 0 instead of the
        // install data's 1.
        zel::RegistryKey machine(HKEY_LOCAL_MACHINE, kMachineKey, true, KEY_ALL_ACCESS);
        machine.SetDword(L"Disable", 0);
    }
    EXPECT_EQ(zel::CheckIniFlagIC_JP(kPrinter, kPrinterKey, &envCheck), 0) << "the registry's";
    EXPECT_EQ(
        zel::RegistryKey(HKEY_CURRENT_USER, userKey, false, KEY_READ).QueryDword(L"Disable", 7),
        0u);
}

// Ink 1 has had its low notice, and ink 2 is silenced.
TEST_F(InkMonitorLauncherTest, ANoticeIsDueByTheInksStoredState) {
    zel::RegistryKey(HKEY_CURRENT_USER, InkKey(1), false, KEY_SET_VALUE).SetDword(L"Popup", 1);
    zel::RegistryKey(HKEY_CURRENT_USER, InkKey(2), false, KEY_SET_VALUE).SetDword(L"IsPopup", 1);
    const struct {
        const wchar_t* printerKey;
        const wchar_t* kind;
        int ink;
        bool due;
    } cases[] = {
        {kPrinterKey, L"L", 0, true},  {kPrinterKey, L"L", 1, false}, {kPrinterKey, L"E", 1, true},
        {kPrinterKey, L"E", 2, false}, {kPrinterKey, L"", 2, false},  {kPrinterKey, L"", 0, true},
        {kPrinterKey, L"L", 6, false}, {L"", L"L", 0, false},
    };
    // An empty kind acts like a low notice (due for ink 0, not for ink 2). Ink 6 has no key, and
    // an empty printer key is never due.
    for (const auto& c : cases) {
        EXPECT_EQ(zel::CheckInkMonitorPopup(c.printerKey, c.kind, c.ink), c.due)
            << c.kind << " ink " << c.ink;
    }
}

}  // namespace
}  // namespace zeltest
