// The promotion page (template 101) against the sample driver: which page StatusMonitorSetting
// picks, and PrStartPreference running the real page on a thread of its own while the test works
// the three switches and reads back what OK or Cancel stored. The driver's IO_URL key is made in
// the machine registry for each test; tray program starts are recorded by ZLRECORD.EXE.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "api/exports.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "prefs/promotion_page.h"
#include "prefs/status_monitor_setting.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/preferences_run.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/window_screenshot.h"

namespace {

using zelkit::kSampleDriverName;
using zelkit::kSampleModelId;
using zelkit::kSamplePrinterName;
namespace layout = zel::layout;

constexpr wchar_t kPort[] = L"FILE:";
// Machine key that SetUp creates with EnablePopup 1 and TearDown deletes.
// WithoutTheDriversShopKeyTheOrderAndBannerSwitchesHide expects switches 31036 and 31037 to hide
// when it is missing.
constexpr wchar_t kIoUrlKey[] = L"Software\\KAVRO\\KAVRO ZJ5000 series IO_URL";
// What Value and EnvCheck return for a missing value, so a test can tell "never stored" apart from
// the 0, 1, 2 and 5 it stores itself.
constexpr DWORD kAbsent = 0xFFFFFFFF;

// UTF-8 form, since the install-data entries below take narrow strings.
std::string Narrow(const std::wstring& text) { return zel::ToUtf8(text); }

// Wraps a path in double quotes, which is the form the install-data entries are given in here.
std::string Quoted(const std::wstring& text) { return "\"" + Narrow(text) + "\""; }

// Named per process, so test processes running side by side each get their own log. SetUp exports
// the path in ZEL_RECORD_LOG and TearDown deletes the file.
std::wstring RecordLogPath() {
    return zeltest::TempFolder() + L"zeltest-promotion-record-" +
           std::to_wstring(GetCurrentProcessId()) + L".log";
}

// SendMessageW to a window on the page's thread waits until that thread has handled the click, so
// the switch has already flipped when Click returns.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
// Only BST_CHECKED counts; an indeterminate box reads as not checked.
bool Checked(HWND dialog, int id) {
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
// Reads at most 259 characters plus the terminator. The raw control text is returned, so the
// expected texts keep their & mnemonic markers.
std::wstring Text(HWND dialog, int id) {
    wchar_t text[260] = {};
    GetDlgItemTextW(dialog, id, text, 260);
    return text;
}

class PromotionPage : public ::testing::Test {
  protected:
    // The order matters: the driver must exist before its printer key is looked up, and
    // ClearValues needs m_key.
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        // Set before any page starts, so programs the page launches inherit the log path.
        SetEnvironmentVariableW(L"ZEL_RECORD_LOG", RecordLogPath().c_str());
        // Looks the key up without creating it, and builds the monitoring key only when the
        // printer has none yet.
        if (zel::FindPrinterKey(kSamplePrinterName, false, &m_key) != zel::kKeyFound) {
            m_key = zel::CreateMonitoringReg(kSamplePrinterName);
        }
        // Every helper below builds on m_key, so the test stops here if it is still empty.
        ASSERT_FALSE(m_key.empty());
        // Saves the printer's Run entry, with empty meaning there was none, so TearDown can
        // restore it or remove what the page wrote.
        const zel::RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, false, KEY_READ);
        m_previousRun = run.QueryString(kSamplePrinterName, L"");
        // Starts each test with none of the three values and no IC_JP key, whatever an earlier
        // test left behind.
        ClearValues();
        const zel::RegistryKey ioUrl(HKEY_LOCAL_MACHINE, kIoUrlKey, true);
        // The machine default that the first opening copies into IoEnablePopup while the printer
        // has none stored.
        ioUrl.SetDword(L"EnablePopup", 1);
        // The ink monitor's key as its launcher made it, with the pop-ups on.
        zel::RegistryKey(HKEY_CURRENT_USER, m_key + L"\\IC_JP", true).SetDword(L"EnvCheck", 1);
    }
    void TearDown() override {
        ClearValues();
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kIoUrlKey);
        const zel::RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, true);
        // Empty means there was no entry before, so any entry the page added is deleted rather
        // than set to an empty string.
        if (m_previousRun.empty()) {
            RegDeleteValueW(run.Handle(), kSamplePrinterName);
        } else {
            run.SetString(kSamplePrinterName, m_previousRun);
        }
        // A null value removes the variable from the process environment.
        SetEnvironmentVariableW(L"ZEL_RECORD_LOG", nullptr);
        DeleteFileW(RecordLogPath().c_str());
    }
    // Needs KEY_ALL_ACCESS because it deletes values and the IC_JP tree. Afterwards EnvCheck reads
    // kAbsent until SetUp makes IC_JP again.
    void ClearValues() const {
        const zel::RegistryKey key(HKEY_CURRENT_USER, m_key, false, KEY_ALL_ACCESS);
        for (const wchar_t* name : {L"IoEnablePopup", L"SO_GetBanner", L"SO_ShowPromotionDlg"}) {
            RegDeleteValueW(key.Handle(), name);
        }
        key.DeleteKeyTree(L"IC_JP");
    }
    // Opens the key afresh on every call, so it sees what the page's thread has stored. Returns
    // kAbsent when the value is missing.
    DWORD Value(const wchar_t* name) const {
        return zel::RegistryKey(HKEY_CURRENT_USER, m_key, false, KEY_READ)
            .QueryDword(name, kAbsent);
    }
    void SetValue(const wchar_t* name, DWORD value) const {
        zel::RegistryKey(HKEY_CURRENT_USER, m_key, false, KEY_ALL_ACCESS).SetDword(name, value);
    }
    // The EnvCheck value in the IC_JP subkey, which switch 31038 shows and stores.
    DWORD EnvCheck() const {
        return zel::RegistryKey(HKEY_CURRENT_USER, m_key + L"\\IC_JP", false, KEY_READ)
            .QueryDword(L"EnvCheck", kAbsent);
    }

    // The shop library the install data names exists: the promotion page is chosen.
    zeltest::ScopedInstallData m_data{
        {"ZL_ICON", Quoted(zeltest::HostPath(ZEL_RECORDER_PATH))},
        {"SMRT_MERIDO", Quoted(zeltest::HostPath(ZEL_RECORDER_PATH))}};
    // Installed for the fixture's whole life, so help and program opens from the page are recorded
    // instead of run. The help test reads these calls.
    zeltest::RecordingShellActions m_shell;
    // The printer's key path under the current user, found or created in SetUp.
    std::wstring m_key;
    std::wstring m_previousRun;
};

TEST_F(PromotionPage, ChosenWhenTheShopLibraryExistsOrTheModelHasASiteNumber) {
    const std::wstring dataFile = zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI";
    const std::string original = zeltest::ReadFileBytes(dataFile);
    std::string withSite = original;
    // 9 is the length of "[ZJ5000]\n", so the site number goes in as the section's first entry.
    withSite.insert(withSite.find("[ZJ5000]\n") + 9, "MeridoJpSiteNum=4711\n");
    // An existing shop library chooses the promotion page whatever the data file says. A named
    // library that does not exist rules it out, even with a site number. With no library entry,
    // the site number alone decides.
    const struct {
        std::optional<std::string> shopLibrary;
        const std::string* dataFileText;
        bool promotion;
    } cases[] = {{Quoted(zeltest::HostPath(ZEL_RECORDER_PATH)), &original, true},
                 {std::string("\"C:\\zeltest\\no such shop.dll\""), &withSite, false},
                 {std::nullopt, &withSite, true},
                 {std::nullopt, &original, false}};
    for (const auto& c : cases) {
        // Replaces the fixture's SMRT_MERIDO entry for this case only.
        const zeltest::ScopedInstallData data{{"SMRT_MERIDO", c.shopLibrary}};
        const zeltest::ScopedFileContent file(dataFile, *c.dataFileText);
        zel::PreferenceNames names{kSamplePrinterName, kSampleDriverName, kPort,
                                   kSampleModelId,     dataFile,          L""};
        const std::unique_ptr<zel::CZelEnvDlg> page = zel::MakePreferencesPage(names);
        // The promotion page is the CZelEnvDlg2 kind, so the cast tells which page was built; the
        // message names the failing case.
        EXPECT_EQ(dynamic_cast<zel::CZelEnvDlg2*>(page.get()) != nullptr, c.promotion)
            << c.shopLibrary.value_or("(none)") << (c.dataFileText == &withSite ? " site" : "");
    }
}

TEST_F(PromotionPage, SwitchesShowTheStoredChoicesAndOkStoresThem) {
    // With SO_GetBanner at 0, the offers switch shows cleared. SO_ShowPromotionDlg is set to 5 to
    // see what ticking the banner does to it.
    SetValue(L"SO_GetBanner", 0);
    SetValue(L"SO_ShowPromotionDlg", 5);
    // Runs the page on its own thread; WaitForDialog returns null if the dialog never appears.
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // The first opening takes the machine's default for the order notices and stores it.
    EXPECT_EQ(Value(L"IoEnablePopup"), 1u);
    EXPECT_TRUE(Visible(dialog, 31036));
    // Checked because IoEnablePopup was just stored as 1.
    EXPECT_TRUE(Checked(dialog, 31036));
    EXPECT_TRUE(Visible(dialog, 31037));
    EXPECT_TRUE(Enabled(dialog, 31037));
    EXPECT_FALSE(Checked(dialog, 31037));
    EXPECT_EQ(Text(dialog, 31037), L"Show the shop's &offers");
    EXPECT_EQ(Text(dialog, 31038), L"Remind me to buy ink &packages");
    // Checked because SetUp stored EnvCheck 1 in IC_JP.
    EXPECT_TRUE(Checked(dialog, 31038));
    // Brings the dialog forward and gives it time to paint before the capture.
    SetForegroundWindow(dialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(zeltest::WritePng(zeltest::ScreenshotFolder() + L"preferences-promotion.png",
                                  zeltest::CaptureWindow(dialog)));

    // Each click flips one switch: 31036 turns IoEnablePopup off, 31037 turns the banner on, and
    // 31038 turns EnvCheck off.
    Click(dialog, 31036);
    Click(dialog, 31037);
    Click(dialog, 31038);
    Click(dialog, IDOK);
    // Join returns the page's result: 0 after OK and 1 after Cancel in these tests.
    EXPECT_EQ(run.Join(), 0);
    EXPECT_EQ(Value(L"IoEnablePopup"), 0u);
    EXPECT_EQ(Value(L"SO_GetBanner"), 1u);
    EXPECT_EQ(Value(L"SO_ShowPromotionDlg"), 0u) << "the banner wanted: the promotion state reset";
    EXPECT_EQ(EnvCheck(), 0u);
}

TEST_F(PromotionPage, CancelStoresNoSwitch) {
    // These are the opposite of the OK test's stored values, so every click changes what OK would
    // store.
    SetValue(L"IoEnablePopup", 1);
    SetValue(L"SO_GetBanner", 1);
    SetValue(L"SO_ShowPromotionDlg", 0);
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Checked(dialog, 31037));
    Click(dialog, 31036);
    Click(dialog, 31037);
    Click(dialog, 31038);
    Click(dialog, IDCANCEL);
    // After Cancel, all three values keep what the test stored before the run.
    EXPECT_EQ(run.Join(), 1);
    EXPECT_EQ(Value(L"IoEnablePopup"), 1u);
    EXPECT_EQ(Value(L"SO_GetBanner"), 1u);
    EXPECT_EQ(Value(L"SO_ShowPromotionDlg"), 0u);
    EXPECT_EQ(EnvCheck(), 1u);
}

TEST_F(PromotionPage, AnInvalidBannerChoiceIsKeptAndAClearedBannerDropsThePromotionState) {
    // 2 is neither on nor off, so the page disables the offers switch and leaves it unchecked.
    SetValue(L"SO_GetBanner", 2);
    SetValue(L"SO_ShowPromotionDlg", 0);
    {
        zeltest::PreferencesRun run;
        const HWND dialog = run.WaitForDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(Enabled(dialog, 31037));
        EXPECT_FALSE(Checked(dialog, 31037));
        Click(dialog, IDOK);
        EXPECT_EQ(run.Join(), 0);
        // OK keeps the 2 as it was, and SO_ShowPromotionDlg stays 0.
        EXPECT_EQ(Value(L"SO_GetBanner"), 2u);
        EXPECT_EQ(Value(L"SO_ShowPromotionDlg"), 0u);
    }
    // Second run: saving a cleared banner with OK deletes SO_ShowPromotionDlg, which was 0.
    SetValue(L"SO_GetBanner", 0);
    {
        zeltest::PreferencesRun run;
        const HWND dialog = run.WaitForDialog();
        ASSERT_NE(dialog, nullptr);
        Click(dialog, IDOK);
        EXPECT_EQ(run.Join(), 0);
        EXPECT_EQ(Value(L"SO_GetBanner"), 0u);
        EXPECT_EQ(Value(L"SO_ShowPromotionDlg"), kAbsent);
    }
    // Third run: with the promotion state at 1, ticking the banner stores 1 for the banner and
    // leaves the state alone. In the OK test, by contrast, 5 became 0.
    SetValue(L"SO_ShowPromotionDlg", 1);
    {
        zeltest::PreferencesRun run;
        const HWND dialog = run.WaitForDialog();
        ASSERT_NE(dialog, nullptr);
        Click(dialog, 31037);
        Click(dialog, IDOK);
        EXPECT_EQ(run.Join(), 0);
        EXPECT_EQ(Value(L"SO_GetBanner"), 1u);
        EXPECT_EQ(Value(L"SO_ShowPromotionDlg"), 1u) << "1 is never changed here";
    }
}

TEST_F(PromotionPage, WithoutTheDriversShopKeyTheOrderAndBannerSwitchesHide) {
    // Removes the key SetUp made before the page opens.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kIoUrlKey);
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Visible(dialog, 31036));
    EXPECT_FALSE(Visible(dialog, 31037));
    EXPECT_TRUE(Visible(dialog, 31038));
    Click(dialog, IDOK);
    EXPECT_EQ(run.Join(), 0);
    // Hidden switches store nothing: both values stay missing, and EnvCheck keeps SetUp's 1.
    EXPECT_EQ(Value(L"IoEnablePopup"), kAbsent);
    EXPECT_EQ(Value(L"SO_GetBanner"), kAbsent);
    EXPECT_EQ(EnvCheck(), 1u);
}

TEST_F(PromotionPage, HelpForTheSwitchesOpensTheirTopics) {
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    const struct {
        int control;
        const wchar_t* topic;
    } cases[] = {{31036, L"0X3020.htm"}, {31037, L"0X3025.htm"}, {31038, L"0X3020.htm"}};
    for (const auto& c : cases) {
        // Remembers how many calls came before this message, so only the help it opens is checked.
        const size_t before = m_shell.Calls().size();
        HELPINFO info{};
        info.cbSize = sizeof(info);
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = c.control;
        info.hItemHandle = GetDlgItem(dialog, c.control);
        // SendMessageW waits for the page's thread to handle the help, so any shell call is
        // recorded by the time it returns.
        SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        bool opened = false;
        for (size_t i = before; i < m_shell.Calls().size(); ++i) {
            // Passes if the topic appears anywhere in the target of any call made since the
            // message was sent.
            opened = opened || m_shell.Calls()[i].target.find(c.topic) != std::wstring::npos;
        }
        EXPECT_TRUE(opened) << c.control;
    }
    // Cancel closes the page so Join can return.
    Click(dialog, IDCANCEL);
    EXPECT_EQ(run.Join(), 1);
}

}  // namespace
