// The monitoring preferences against the sample driver: PrStartPreference runs the real dialog
// (template 100) on a thread of its own while the test works its controls through their messages
// and reads back what it shows and what it stored. Tray program starts are recorded by
// ZLRECORD.EXE; help goes to a recording stand-in; dialogs run under a virtual X display.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <htmlhelp.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "api/exports.h"
#include "foundation/administrator_membership.h"
#include "foundation/monitor_map.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/system_version.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "prefs/monitoring_service.h"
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

// The port handed to PrStartPreference and MultiExecuteCheck in this file; it is the same "FILE:"
// that PreferencesRun passes, so the checks on the running dialog name the same printer and port
// pair.
constexpr wchar_t kPort[] = L"FILE:";

std::string Narrow(const std::wstring& text) { return zel::ToUtf8(text); }

// The process id in the name keeps test processes from sharing one log. SetUp hands the path to
// the recorder through ZEL_RECORD_LOG and deletes the file before and after each test, so an empty
// read means nothing was recorded in this test.
std::wstring RecordLogPath() {
    return zeltest::TempFolder() + L"zeltest-prefs-record-" +
           std::to_wstring(GetCurrentProcessId()) + L".log";
}

// Reads the sample printer's entry under the current user's Run key, with an empty default; the
// tests compare against L"" when they expect the entry to be gone.
std::wstring RunValue() {
    zel::RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, false, KEY_READ);
    return run.QueryString(kSamplePrinterName, L"");
}

// An empty text deletes the value instead of storing an empty string. This lets TearDown restore
// an entry that was absent before SetUp without leaving an empty value behind.
void SetRunValue(const std::wstring& text) {
    zel::RegistryKey run(HKEY_CURRENT_USER, layout::kRunKey, true);
    if (text.empty()) {
        RegDeleteValueW(run.Handle(), kSamplePrinterName);
    } else {
        run.SetString(kSamplePrinterName, text);
    }
}

// Column 0 is the row's label and column 1 its On/Off state. The 260-character buffer truncates
// longer text.
std::wstring ItemText(HWND list, int item, int column) {
    wchar_t text[260] = {};
    LVITEMW query{};
    query.iSubItem = column;
    query.pszText = text;
    query.cchTextMax = 260;
    SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&query));
    return text;
}

std::wstring WindowText(HWND window) {
    wchar_t text[260] = {};
    GetWindowTextW(window, text, 260);
    return text;
}

// SendMessageW to a window owned by the dialog's thread waits until that thread has handled the
// click, so the control's new state can be read on the very next line.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Compares with BST_CHECKED, so an indeterminate state also reads as unchecked.
bool Checked(HWND dialog, int id) {
    return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The Space key on one row of the notification list.
void ToggleRow(HWND list, int item) {
    // The row is selected and focused first so the key press lands on that row and no other.
    ListView_SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
    // 0xC0000001 is a key-release lParam: repeat count 1, with the previous-state and transition
    // bits set.
    SendMessageW(list, WM_KEYUP, VK_SPACE, 0xC0000001);
}

// Installs the sample driver, seeds the printer's monitoring key with a known state and points the
// tray program's ZL_ICON at the recorder. TearDown puts back the switches, the notifications and
// the Run entry.
class Preferences : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        // Set before any dialog starts, so programs the dialog launches from this process find the
        // log path in their environment.
        SetEnvironmentVariableW(L"ZEL_RECORD_LOG", RecordLogPath().c_str());
        DeleteFileW(RecordLogPath().c_str());
        // Uses the printer's existing key when one is found and otherwise creates the monitoring
        // key. Every later step needs m_key to be non-empty.
        if (zel::FindPrinterKey(kSamplePrinterName, false, &m_key) != zel::kKeyFound) {
            m_key = zel::CreateMonitoringReg(kSamplePrinterName);
        }
        ASSERT_FALSE(m_key.empty());
        // Remembered before any test touches the Run entry; TearDown writes it back, or deletes
        // the entry when it was absent.
        m_previousRun = RunValue();
        // A known start: every switch on, design 2, two notifications stored, two not yet.
        const zel::RegistryKey key(HKEY_CURRENT_USER, m_key, false, KEY_ALL_ACCESS);
        key.SetDword(layout::kSoundNotifyEnable, 1);
        key.SetDword(layout::kTrayIconEnable, 1);
        key.SetDword(layout::kTrayIconSelected, 2);
        // The Notify tree is cleared and then refilled with only 012 and 009. That leaves 011 and
        // 501 missing, which the first test relies on to see the model's defaults being stored.
        key.DeleteKeyTree(layout::kNotifyKey);
        const zel::RegistryKey notify(HKEY_CURRENT_USER, m_key + L"\\Notify", true);
        // 012 is row 0 of the notification list and 009 is row 2; after OK the first test expects
        // both flipped by its toggles.
        notify.SetDword(L"012", 0);
        notify.SetDword(L"009", 1);
    }
    // Restores fixed values rather than those found before SetUp: sound and icon on, design 0, no
    // Notify tree.
    void TearDown() override {
        const zel::RegistryKey key(HKEY_CURRENT_USER, m_key, false, KEY_ALL_ACCESS);
        key.DeleteKeyTree(layout::kNotifyKey);
        key.SetDword(layout::kSoundNotifyEnable, 1);
        key.SetDword(layout::kTrayIconEnable, 1);
        key.SetDword(layout::kTrayIconSelected, 0);
        SetRunValue(m_previousRun);
        SetEnvironmentVariableW(L"ZEL_RECORD_LOG", nullptr);
        DeleteFileW(RecordLogPath().c_str());
    }
    DWORD Value(const wchar_t* name) const {
        const zel::RegistryKey key(HKEY_CURRENT_USER, m_key, false, KEY_READ);
        // 0xFFFFFFFF is returned for a missing value, so an absent value can never pass an
        // expectation of 0 or 1.
        return key.QueryDword(name, 0xFFFFFFFF);
    }
    DWORD Notify(const wchar_t* name) const {
        const zel::RegistryKey key(HKEY_CURRENT_USER, m_key + L"\\Notify", false, KEY_READ);
        // The same missing-value marker, read from the Notify subkey.
        return key.QueryDword(name, 0xFFFFFFFF);
    }
    // The installed data file with changes; the original comes back with the object.
    std::unique_ptr<zeltest::ScopedFileContent> DataFileWith(const std::string& from,
                                                             const std::string& to) {
        // Only the first occurrence of from is replaced. When from is absent, the test fails
        // through EXPECT_NE, but the unchanged text is still written so the returned object
        // exists.
        const std::wstring path = zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI";
        std::string text = zeltest::ReadFileBytes(path);
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return std::make_unique<zeltest::ScopedFileContent>(path, text);
    }

    // Install data whose ZL_ICON names the recorder, quoted because the host path may hold spaces.
    // Any tray program start the dialog makes then shows up in the record log.
    zeltest::ScopedInstallData m_data{
        {"ZL_ICON", "\"" + Narrow(zeltest::HostPath(ZEL_RECORDER_PATH)) + "\""}};
    // Collects shell and help calls; the second-dialog test counts HH_INITIALIZE among them.
    zeltest::RecordingShellActions m_shell;
    std::wstring m_key;
    std::wstring m_previousRun;
};

TEST_F(Preferences, ShowTheStoredChoicesAndOkStoresWhatTheControlsSay) {
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // Checks with find rather than equality, so the test only requires the printer name after " :
    // " somewhere in the title.
    EXPECT_NE(WindowText(dialog).find(L" : KAVRO ZJ5000 series"), std::wstring::npos)
        << Narrow(WindowText(dialog));

    // The notification list: the resource library's four items, each state from the key or,
    // where the key has none yet, the model's default, which is stored at once.
    const HWND list = GetDlgItem(dialog, 200);
    // The resource library supplies four rows, in the order 012, 011, 009, 501 as the stored
    // values after OK show.
    ASSERT_EQ(ListView_GetItemCount(list), 4);
    // Rows 0 and 2 come from the values SetUp stored. Rows 1 and 3 have no stored value, so they
    // show the model's defaults.
    const struct {
        const wchar_t* text;
        const wchar_t* state;
    } rows[] = {{L"Printer errors (paper out, paper jam, ink out)", L"Off"},
                {L"Communication errors (printer not answering)", L"On"},
                {L"Ink running low", L"On"},
                {L"Ink absorber almost full", L"Off"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ItemText(list, i, 0), rows[i].text) << i;
        EXPECT_EQ(ItemText(list, i, 1), rows[i].state) << i;
    }
    // Read while the dialog is still open: the default for 011 is written when the dialog opens,
    // not on OK.
    EXPECT_EQ(Notify(L"011"), 1u) << "the model's default, stored";
    EXPECT_EQ(Notify(L"501"), 0u);

    // The sound check 202, the tray icon check 206 and the design list 205 reflect SetUp's 1, 1
    // and design 2. Three designs are listed, and index 2 is selected.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 202)));
    EXPECT_TRUE(Checked(dialog, 202));
    EXPECT_TRUE(Checked(dialog, 206));
    EXPECT_EQ(ListView_GetItemCount(GetDlgItem(dialog, 205)), 3);
    EXPECT_EQ(ListView_GetNextItem(GetDlgItem(dialog, 205), -1, LVNI_SELECTED), 2);
    // Shared printers: shown by the model, but nothing routes sharing here.
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 208)));
    // Check 208 is visible but disabled because the fixture makes no routing key for shared
    // printers.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 208)));
    // Bringing the dialog forward and pausing 300 ms gives it time to paint before the capture.
    SetForegroundWindow(dialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(zeltest::WritePng(zeltest::ScreenshotFolder() + L"preferences-icon-on.png",
                                  zeltest::CaptureWindow(dialog)));

    // Each toggle flips the shown state at once: row 0 goes Off to On and row 2 goes On to Off.
    ToggleRow(list, 0);
    ToggleRow(list, 2);
    EXPECT_EQ(ItemText(list, 0, 1), L"On");
    EXPECT_EQ(ItemText(list, 2, 1), L"Off");
    // Unchecks sound, so OK stores 0 for kSoundNotifyEnable.
    Click(dialog, 202);
    // Design 0 is selected while the list still has items. Turning the icon off then empties the
    // list, and OK stores 0 as the selected design.
    ListView_SetItemState(GetDlgItem(dialog, 205), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    Click(dialog, 206);
    EXPECT_EQ(ListView_GetItemCount(GetDlgItem(dialog, 205)), 0) << "no designs while off";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(zeltest::WritePng(zeltest::ScreenshotFolder() + L"preferences-icon-off.png",
                                  zeltest::CaptureWindow(dialog)));
    // An old Run entry is planted just before OK; after OK, RunValue reading empty shows the
    // dialog removed it.
    SetRunValue(L"\"C:\\old\\zeltray.exe\" /FU \"old.tmp\"");
    Click(dialog, IDOK);
    // PrStartPreference answers 0 after OK and 1 after Cancel or refusal, as the tests in this
    // file expect.
    EXPECT_EQ(run.Join(), 0);

    EXPECT_EQ(Value(layout::kSoundNotifyEnable), 0u);
    EXPECT_EQ(Value(layout::kTrayIconEnable), 0u);
    EXPECT_EQ(Value(layout::kTrayIconSelected), 0u);
    EXPECT_EQ(Notify(L"012"), 1u);
    EXPECT_EQ(Notify(L"011"), 1u);
    EXPECT_EQ(Notify(L"009"), 0u);
    EXPECT_EQ(Notify(L"501"), 0u);
    // The icon is off: its Run entry goes and the tray program is told to remove it.
    EXPECT_EQ(RunValue(), L"");
    std::string log;
    // Polls up to 100 times, 100 ms apart (10 s), until the recorder's log holds a blank line,
    // which the tests treat as the end of a finished record.
    for (int i = 0; i < 100 && log.find("\n\n") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        log = zeltest::ReadFileBytes(RecordLogPath());
    }
    // The check needs only an R anywhere in the finished log.
    EXPECT_NE(log.find("R"), std::string::npos) << log;
}

TEST_F(Preferences, CancelStoresNothingAndDefaultsComeFromTheModel) {
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    const HWND list = GetDlgItem(dialog, 200);
    Click(dialog, 202);
    EXPECT_FALSE(Checked(dialog, 202));
    Click(dialog, 203);  // Defaults: ITEM012=1, ITEM011=1, ITEM009=1, ITEM501=0, sound 1
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ItemText(list, i, 1), L"On") << i;
    EXPECT_EQ(ItemText(list, 3, 1), L"Off");
    EXPECT_TRUE(Checked(dialog, 202));
    // The icon is switched off too, so Cancel has both notification and icon changes to discard.
    Click(dialog, 206);
    Click(dialog, IDCANCEL);
    // After Cancel, 012 keeps SetUp's 0, the icon stays on with design 2, and the recorder never
    // ran.
    EXPECT_EQ(run.Join(), 1);
    EXPECT_EQ(Notify(L"012"), 0u) << "nothing stored on Cancel";
    EXPECT_EQ(Value(layout::kTrayIconEnable), 1u);
    EXPECT_EQ(Value(layout::kTrayIconSelected), 2u);
    EXPECT_EQ(zeltest::ReadFileBytes(RecordLogPath()), "") << "no tray program started";
}

TEST_F(Preferences, OkWithTheIconOnRegistersItsRunEntry) {
    // The entry is removed first so that OK with the icon left on has to write it anew.
    SetRunValue(L"");
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, IDOK);
    EXPECT_EQ(run.Join(), 0);
    // rfind with position 0 is a starts-with test: the entry must begin with the quoted recorder
    // path followed by /FU and an opening quote.
    EXPECT_EQ(RunValue().rfind(L"\"" + zeltest::HostPath(ZEL_RECORDER_PATH) + L"\" /FU \"", 0), 0u)
        << Narrow(RunValue());
}

TEST_F(Preferences, WithoutSoundTheSoundControlsHideAndOkStoresSoundOff) {
    // The search text includes the [ENU] header and ResDll line so that only the SOUND line of
    // that section is changed.
    const auto data =
        DataFileWith("[ENU]\nResDll=ZJRES_EN.DLL\nSOUND=1", "[ENU]\nResDll=ZJRES_EN.DLL\nSOUND=0");
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 201)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 202)));
    Click(dialog, IDOK);
    EXPECT_EQ(run.Join(), 0);
    // SetUp had stored 1; with the model lacking sound and both sound controls hidden, OK stores
    // 0.
    EXPECT_EQ(Value(layout::kSoundNotifyEnable), 0u);
}

TEST_F(Preferences, SharedPrinterCheckHidesFromVersion51WhenTheModelAsks) {
    // With ShowSharedChk=0, check 208 is hidden at version 6.1 and 5.1 but still shown at 5.0.
    const auto data = DataFileWith("ShowSharedChk=1", "ShowSharedChk=0");
    const struct {
        unsigned major, minor;
        bool shown;
    } cases[] = {{6, 1, false}, {5, 1, false}, {5, 0, true}};
    for (const auto& c : cases) {
        zel::InstallPlatform platform;
        platform.major = c.major;
        platform.minor = c.minor;
        // The fake platform is a local of the loop body, so the pointer is cleared as soon as the
        // dialog is found, before any ASSERT can leave the test early with a dangling pointer set.
        zel::SetRunningPlatformForTests(&platform);
        zeltest::PreferencesRun run;
        const HWND dialog = run.WaitForDialog();
        zel::SetRunningPlatformForTests(nullptr);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, 208)) != FALSE, c.shown)
            << c.major << "." << c.minor;
        Click(dialog, IDCANCEL);
        EXPECT_EQ(run.Join(), 1);
    }
}

TEST_F(Preferences, ASecondDialogForThePrinterIsRefusedAndLeavesTheFirstRegistered) {
    zeltest::PreferencesRun first;
    const HWND dialog = first.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // Counts help initialisations so far; the first dialog accounts for exactly one.
    auto initialisations = [&] {
        int count = 0;
        for (const zeltest::ShellCall& call : m_shell.Calls()) {
            if (call.command == HH_INITIALIZE) ++count;
        }
        return count;
    };
    EXPECT_EQ(initialisations(), 1);
    // Called on the test thread. A refused second dialog returns 1 at once instead of blocking the
    // test.
    EXPECT_EQ(
        PrStartPreference(kSamplePrinterName, kSampleDriverName, kPort, kSampleModelId, L"", L""),
        1);
    EXPECT_EQ(initialisations(), 1) << "the second dialog stopped before its help was set up";
    HWND other = nullptr;
    HANDLE map = nullptr;
    // The map check must report the printer as already shown and hand back the first dialog's
    // window.
    EXPECT_EQ(zel::MultiExecuteCheck(kSamplePrinterName, kPort, zel::kAppPreferences,
                                     GetDesktopWindow(), &other, &map),
              zel::kMapAlreadyShown);
    EXPECT_EQ(other, dialog);
    // The map handle is only closed when the check actually returned one.
    if (map != nullptr) CloseHandle(map);
    Click(dialog, IDCANCEL);
    EXPECT_EQ(first.Join(), 1);
}

TEST_F(Preferences, AMaskedOrUnknownPrinterGetsNoDialog) {
    // An unknown printer returns 1 without opening anything; a dialog here would block the test
    // thread.
    EXPECT_EQ(PrStartPreference(L"zeltest no such printer", kSampleDriverName, kPort,
                                kSampleModelId, L"", L""),
              1);
}

// A page whose printer key has gone between the lookup and the opening.
class PageWithoutKey : public zel::CZelEnvDlg {
  protected:
    // The path lies under Software\zeltest and is never created by the tests, so the page finds no
    // stored settings.
    std::wstring PrinterKeyPath() const override { return L"Software\\zeltest\\no such key"; }
};

TEST_F(Preferences, OkWithoutTheStoredSettingsKeepsTheTrayIconRegistration) {
    // A Run entry that must survive OK unchanged, because the page had no stored settings to act
    // on.
    const std::wstring entry = L"\"C:\\zeltest\\zeltray.exe\" /FU \"kept.tmp\"";
    SetRunValue(entry);
    zel::PreferenceNames names{kSamplePrinterName,
                               kSampleDriverName,
                               kPort,
                               kSampleModelId,
                               zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI",
                               std::wstring(zelkit::kSampleInstallFolder) + L"\\ZJRES_EN.DLL"};
    // The atomics are written on the page's thread and read here. The -2 start value is only
    // replaced once RunPreferencesPage returns.
    std::atomic<int> result{-2};
    std::atomic<DWORD> threadId{0};
    std::thread page([&] {
        threadId = GetCurrentThreadId();
        PageWithoutKey dialog;
        result = zel::RunPreferencesPage(dialog, names);
    });
    HWND dialog = nullptr;
    // Polls up to 150 times, 100 ms apart (15 s), for a visible dialog among the page thread's
    // windows once that thread has published its id.
    for (int i = 0; i < 150 && dialog == nullptr; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (threadId != 0) {
            EnumThreadWindows(threadId, zeltest::TakeVisibleDialog,
                              reinterpret_cast<LPARAM>(&dialog));
        }
    }
    ASSERT_NE(dialog, nullptr);
    // With nothing read, the icon check starts unchecked, yet OK must leave the Run entry and the
    // tray program alone.
    EXPECT_FALSE(Checked(dialog, 206)) << "nothing read";
    Click(dialog, IDOK);
    page.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(RunValue(), entry);
    // A 300 ms pause gives a tray program start time to reach the log before the log is required
    // to be empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(zeltest::ReadFileBytes(RecordLogPath()), "") << "no tray program started";
}

// Shared printers' monitoring through check box 208: the machine keys that route sharing and
// hold the agent's permission are made for each test, the kit's bdapiset.exe (where the sample
// setup's InstallDir points), ZJAGENT.DLL and ZLSRV.EXE do the switching, and the monitoring
// service is looked for in Wine's service manager.
constexpr wchar_t kServiceName[] = L"KAVRO_PM_RPCV2_01";
// These two keys are only deleted in TearDown when they did not exist before SetUp.
constexpr wchar_t kBdPrinterKey[] = L"Software\\KAVRO\\BDPrinter";
constexpr wchar_t kBdPrinter4Key[] = L"Software\\KAVRO\\BDPrinter4";

bool MachineKeyExists(const wchar_t* path) {
    // Opening read-only without create, so IsOpen tells whether the machine key already exists.
    return zel::RegistryKey(HKEY_LOCAL_MACHINE, path, false, KEY_READ).IsOpen();
}

// Adds machine-wide sharing setup on top of Preferences. SetUp insists that no routing key exists
// and that the service is not installed, so each test starts with sharing unrouted.
class SharedPrinters : public Preferences {
  protected:
    void SetUp() override {
        Preferences::SetUp();
        const std::wstring stem = zeltest::TempFolder() + L"zeltest-prefs-shared-" +
                                  std::to_wstring(GetCurrentProcessId());
        m_setupLog = stem + L".setup.log";
        m_serviceLog = stem + L".zlsrv.log";
        m_agentState = stem + L".agent.state";
        // Old files are removed so that the empty-log checks only see what this test wrote.
        for (const std::wstring& file : {m_setupLog, m_serviceLog, m_agentState}) {
            DeleteFileW(file.c_str());
        }
        SetEnvironmentVariableW(L"ZEL_BDAPISET_LOG", m_setupLog.c_str());
        SetEnvironmentVariableW(L"ZEL_MONITOR_SERVICE_LOG", m_serviceLog.c_str());
        SetEnvironmentVariableW(L"ZEL_AGENT_STATE", m_agentState.c_str());
        m_hadBdPrinter = MachineKeyExists(kBdPrinterKey);
        m_hadBdPrinter4 = MachineKeyExists(kBdPrinter4Key);
        // ASSERT in SetUp stops the test before it runs if an earlier run left routing behind.
        ASSERT_FALSE(MachineKeyExists(layout::kBdRequestRouterKey));
        ASSERT_FALSE(MachineKeyExists(layout::kShare4Key));
        ASSERT_EQ(zel::MonitoringService(kSampleDriverName, kSamplePrinterName).ChkSRP(),
                  zel::MonitoringService::kNotInstalled);
    }
    void TearDown() override {
        // Reset here as well as in the loop, so an ASSERT that ends a case early cannot leave the
        // override set.
        zel::SetAdministratorForTests(-1);
        zeltest::DeleteServiceIfPresent(kServiceName);
        const std::wstring copy =
            zel::MonitoringService(kSampleDriverName, kSamplePrinterName).DestinationPath();
        // Deletion of the service's copied file is retried up to 100 times, 50 ms apart, while it
        // fails and the file still exists.
        for (int i = 0; i < 100 && !DeleteFileW(copy.c_str()) &&
                        GetFileAttributesW(copy.c_str()) != INVALID_FILE_ATTRIBUTES;
             ++i) {
            Sleep(50);
        }
        for (const wchar_t* key :
             {layout::kBdRequestRouterKey, layout::kSAgent2Key, layout::kShare4Key}) {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, key);
        }
        if (!m_hadBdPrinter) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBdPrinterKey);
        if (!m_hadBdPrinter4) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBdPrinter4Key);
        // ZJINST.DAT is restored before Preferences::TearDown resets the rest.
        m_installData.reset();
        for (const wchar_t* name :
             {L"ZEL_BDAPISET_LOG", L"ZEL_MONITOR_SERVICE_LOG", L"ZEL_AGENT_STATE"}) {
            SetEnvironmentVariableW(name, nullptr);
        }
        for (const std::wstring& file : {m_setupLog, m_serviceLog, m_agentState}) {
            for (int i = 0; i < 20 && !DeleteFileW(file.c_str()) &&
                            GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
                 ++i) {
                Sleep(100);
            }
        }
        Preferences::TearDown();
    }

    // The driver's install data with the tray program recorder and these changes.
    void UseInstallData(std::map<std::string, std::optional<std::string>> changes) {
        // ZL_ICON is always forced to the recorder, so no change map can drop it.
        changes["ZL_ICON"] = "\"" + Narrow(zeltest::HostPath(ZEL_RECORDER_PATH)) + "\"";
        // Assigning a new unique_ptr builds the new object before destroying the old one.
        // Resetting first makes the old restore run before the new content is written instead of
        // after, which would undo it.
        m_installData.reset();  // the earlier change goes back first
        m_installData = std::make_unique<zeltest::ScopedFileContent>(
            zeltest::InstalledDriverFolder() + L"\\ZJINST.DAT",
            zeltest::SampleInstallData(changes));
    }
    // Sharing routed through the request router and the generation-2 agent's permission.
    void RouteSharing(int generation, DWORD allowMonitoring) {
        // The generation goes into BDAPI_VERSION. AllowMonitoring is the agent's permission, which
        // sets the check's starting state: 0 unchecked, 1 checked.
        UseInstallData({{"BDAPI_VERSION", std::to_string(generation)}});
        zel::RegistryKey(HKEY_LOCAL_MACHINE, layout::kBdRequestRouterKey, true)
            .SetString(L"BDP01", L"SHARE");
        zel::RegistryKey(HKEY_LOCAL_MACHINE, layout::kSAgent2Key, true)
            .SetDword(L"AllowMonitoring", allowMonitoring);
    }

    int ServiceState() const {
        // Results above 0 count as installed in WaitForService; kNotInstalled is compared directly
        // elsewhere.
        return zel::MonitoringService(kSampleDriverName, kSamplePrinterName).ChkSRP();
    }
    // Polls the service 50 ms apart, at most 10 s, until installed (true) or gone (false).
    bool WaitForService(bool installed) const {
        // 200 polls, 50 ms apart, give the 10 s limit.
        for (int poll = 0; poll < 200; ++poll) {
            if ((ServiceState() > 0) == installed) return true;
            Sleep(50);
        }
        return false;
    }
    // A log once it holds what is wanted (or what it holds after 10 s).
    static std::string WaitForLog(const std::wstring& path, const std::string& wanted) {
        std::string log;
        // 100 reads, 100 ms apart. The last read is returned even when wanted never appears, so
        // the failure message shows the log's content.
        for (int i = 0; i < 100; ++i) {
            log = zeltest::ReadFileBytes(path);
            if (log.find(wanted) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return log;
    }

    std::unique_ptr<zeltest::ScopedFileContent> m_installData;
    std::wstring m_setupLog;
    std::wstring m_serviceLog;
    std::wstring m_agentState;
    bool m_hadBdPrinter = false;
    bool m_hadBdPrinter4 = false;
};

// The tests check where these prefixes sit: the service log must begin with the install line, and
// the remove line must follow a newline.
const std::string kServiceInstalled = "install KAVRO_PM_RPCV2_01 by ";
const std::string kServiceRemoved = "remove KAVRO_PM_RPCV2_01 by ";

TEST_F(SharedPrinters, SwitchedOnTheSetupProgramRunsUnderTheWaitDialogAndTheServiceIsInstalled) {
    // Generation 2 with permission 0: check 208 is enabled and unchecked.
    RouteSharing(2, 0);
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    const HWND check = GetDlgItem(dialog, 208);
    EXPECT_TRUE(IsWindowVisible(check));
    EXPECT_TRUE(IsWindowEnabled(check));
    EXPECT_FALSE(Checked(dialog, 208)) << "the agent may not monitor yet";
    Click(dialog, 208);
    EXPECT_TRUE(Checked(dialog, 208));
    SetForegroundWindow(dialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(zeltest::WritePng(zeltest::ScreenshotFolder() + L"preferences-shared.png",
                                  zeltest::CaptureWindow(dialog)));
    // Checking the box alone installs nothing; the service is only handled after OK.
    EXPECT_EQ(ServiceState(), zel::MonitoringService::kNotInstalled) << "nothing before OK";
    Click(dialog, IDOK);
    EXPECT_EQ(run.Join(), 0);

    // The blank line marks a finished setup log; /Agt=On must appear with the arguments accepted.
    const std::string setup = WaitForLog(m_setupLog, "\n\n");
    EXPECT_NE(setup.find(" /Agt=On\narguments: ok\n"), std::string::npos) << setup;
    // Without /Ret=WM:0; the setup program was started by the wait dialog, not told to post back.
    EXPECT_EQ(setup.find("/Ret=WM:0;"), std::string::npos)
        << "started by the wait dialog, which waits for its answer: " << setup;
    EXPECT_TRUE(WaitForService(true));
    EXPECT_EQ(WaitForLog(m_serviceLog, ": ok\n").rfind(kServiceInstalled, 0), 0u)
        << zeltest::ReadFileBytes(m_serviceLog);
}

TEST_F(SharedPrinters, SwitchedOffTheSetupProgramRunsAndTheServiceIsRemoved) {
    // Permission 1 starts the check checked, and opening the dialog already installs the missing
    // service.
    RouteSharing(2, 1);
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 208)));
    EXPECT_TRUE(Checked(dialog, 208)) << "the agent's permission";
    // Monitoring is allowed and the service missing: opening installs it.
    EXPECT_TRUE(WaitForService(true));
    Click(dialog, 208);
    Click(dialog, IDOK);
    EXPECT_EQ(run.Join(), 0);

    // Unchecking leads to /Agt=Off, then the service goes. Its log keeps the earlier install line
    // first and the removal on a later line.
    EXPECT_NE(WaitForLog(m_setupLog, "\n\n").find(" /Agt=Off\narguments: ok\n"), std::string::npos)
        << zeltest::ReadFileBytes(m_setupLog);
    EXPECT_TRUE(WaitForService(false));
    const std::string log = WaitForLog(m_serviceLog, kServiceRemoved);
    EXPECT_EQ(log.rfind(kServiceInstalled, 0), 0u) << log;
    EXPECT_NE(log.find("\n" + kServiceRemoved), std::string::npos) << log;
}

TEST_F(SharedPrinters, CancelSwitchesNothing) {
    RouteSharing(2, 0);
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, 208);
    Click(dialog, IDCANCEL);
    EXPECT_EQ(run.Join(), 1);
    // A 500 ms pause lets any wrongly started program write before the logs are required to be
    // empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(zeltest::ReadFileBytes(m_setupLog), "");
    EXPECT_EQ(ServiceState(), zel::MonitoringService::kNotInstalled);
    EXPECT_EQ(zeltest::ReadFileBytes(m_serviceLog), "");
}

// The third generation never monitors shared printers; a user outside the Administrators group
// sees the permission but may not change it, and no service is touched for him.
TEST_F(SharedPrinters, ThirdGenerationAndOrdinaryUsersGetTheCheckDisabled) {
    const struct {
        int generation;
        bool administrator;
        bool checked;
    } cases[] = {{3, true, false}, {2, false, true}};
    for (const auto& c : cases) {
        // Called for every case; UseInstallData drops the previous case's install data before
        // writing the new one.
        RouteSharing(c.generation, 1);
        zel::SetAdministratorForTests(c.administrator ? 1 : 0);
        zeltest::PreferencesRun run;
        const HWND dialog = run.WaitForDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 208))) << c.generation;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 208))) << c.generation;
        EXPECT_EQ(Checked(dialog, 208), c.checked) << c.generation;
        Click(dialog, IDOK);
        EXPECT_EQ(run.Join(), 0);
        zel::SetAdministratorForTests(-1);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(zeltest::ReadFileBytes(m_setupLog), "") << c.generation;
        EXPECT_EQ(ServiceState(), zel::MonitoringService::kNotInstalled) << c.generation;
        EXPECT_EQ(zeltest::ReadFileBytes(m_serviceLog), "") << c.generation;
    }
}

// The fourth generation: sharing routed by its own key, the permission and the switch through
// the status agent's control library that the install data names.
TEST_F(SharedPrinters, FourthGenerationSwitchesOnThroughTheAgent) {
    // Generation 4 names the agent's control library in the install data instead of using the
    // setup program.
    UseInstallData({{"BDAPI_VERSION", "4"},
                    {"SAgentType", "1"},
                    {"SAgentControlDll",
                     "\"" + Narrow(zelkit::DefaultSampleSourceFolder() + L"ZJAGENT.DLL") + "\""}});
    // The temporary only creates the Share4 key. Its existence alone routes sharing for this
    // generation.
    zel::RegistryKey(HKEY_LOCAL_MACHINE, layout::kShare4Key, true);
    zeltest::PreferencesRun run;
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 208)));
    EXPECT_FALSE(Checked(dialog, 208)) << "the agent is not installed";
    Click(dialog, 208);
    Click(dialog, IDOK);
    EXPECT_EQ(run.Join(), 0);
    // The agent library writes "1" to the state file once installed and started.
    EXPECT_EQ(zeltest::ReadFileBytes(m_agentState), "1") << "installed and started";
    EXPECT_TRUE(WaitForService(true));
    // A 200 ms pause before requiring the setup log to be empty, since generation 4 must not start
    // the setup program.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(zeltest::ReadFileBytes(m_setupLog), "") << "the setup program was not started";
}

}  // namespace
