// The ink order notice under Wine: statuses of the simulated printer through the real status
// window to the option file the ink-order program (the kit's ZLORDER.EXE, named by "DepExe")
// receives; and the notice itself, run by PrMeridoPopUp in this program (named "DepExe" for the
// purpose), its texts and the effect of its buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "foundation/registry_key.h"
#include "foundation/status_store.h"
#include "foundation/text_convert.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/status_window_fixture.h"
#include "tests/wine/window_screenshot.h"
#include "window/progress_meter_instance.h"

namespace zeltest {
namespace {

constexpr char kOrderUrl[] = "https://shop.example.invalid/zj5000/order";
constexpr wchar_t kInkOrderKey[] = L"Software\\KAVRO\\KAVRO ZJ5000 series IO_URL";
constexpr int kWhereToBuy = 31020;
constexpr int kRemindMeLater = 31021;
constexpr int kCancel = 31023;
constexpr int kAutomaticNotices = 31036;
constexpr int kMainMessage = 31001;
constexpr int kTitle = 31084;

std::string Narrow(const std::wstring& text) { return zel::ToUtf8(text); }

std::wstring OwnProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// The sample install data with the ink order's values: the program, the ink-tank type and the
// driver's ink-order key.
std::string InkOrderInstallData(const std::string& depExe, const std::string& borderLine) {
    return SampleInstallData(
               {{"DepExe", "\"" + depExe + "\""}, {"LocalMonitoringTimer", "\"1\""}}) +
           "REGPATH=INK,\"HKEY_LOCAL_MACHINE\\Software\\KAVRO\\ZEL3\\Driver\\KAVRO ZJ5000 "
           "series\\InkOrder\"\r\n"
           "REGENTER=INK,\"InkTankType\",\"ZJ-40\"\r\n"
           "REGPATH=IOU,\"HKEY_LOCAL_MACHINE\\Software\\KAVRO\\KAVRO ZJ5000 series IO_URL\"\r\n"
           "REGENTER=IOU,\"EnablePopup\",1\r\n"
           "REGENTER=IOU,\"BorderLine\",\"" +
           borderLine + "\"\r\nREGENTER=IOU,\"INK_OrderURL\",\"" + kOrderUrl + "\"\r\n";
}

class ScopedEnvironment {
  public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : m_name(name) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedEnvironment() { SetEnvironmentVariableW(m_name, nullptr); }

  private:
    const wchar_t* m_name;
};

// The ink order's values under the printer's key; a level of -1 is left out.
void SetPrinterValues(const std::wstring& keyPath, int storedLevel) {
    zel::RegistryKey key(HKEY_CURRENT_USER, keyPath, true, KEY_ALL_ACCESS);
    for (int i = 1; i <= 6; ++i) {
        const std::wstring index = std::to_wstring(i);
        RegDeleteValueW(key.Handle(), (L"InkOrderLast_" + index).c_str());
        RegDeleteValueW(key.Handle(), (L"InkOrderLevel_" + index).c_str());
        if (storedLevel >= 0) key.SetDword(L"InkOrderLevel_" + index, storedLevel);
    }
    RegDeleteValueW(key.Handle(), L"IoEnablePopup");
    key.SetDword(L"InkOrderDisable", 0);
}

DWORD Stored(const std::wstring& keyPath, const std::wstring& name) {
    return zel::RegistryKey(HKEY_CURRENT_USER, keyPath, false, KEY_READ).QueryDword(name, 999);
}

class InkOrderTest : public SamplePrinterWindowTest {
  protected:
    void TearDown() override {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kInkOrderKey);
        SamplePrinterWindowTest::TearDown();
        SetPrinterValues(m_keyPath, -1);
    }
};

// Each case: the printer's levels (hex, six inks), the thresholds, the levels stored before,
// and the mode the program is started with (empty: not started).
TEST_F(InkOrderTest, StatusesReachTheProgramsOptionFileAtTheirThreshold) {
    struct Case {
        const char* what;
        const char* levels;
        const char* borderLine;
        int stored;
        const char* mode;
    } cases[] = {
        {"the first threshold", "3C1E13505050", "20,10,5,0", 20, "AUTO20"},
        {"full ink with no stored levels", "646464646464", "20,10,5,0", -1, ""},
        {"an empty ink, empty threshold 3", "3C0050505050", "20,10,5,3", 3, "AUTO00"},
        {"thresholds lowered below the level", "3C0F50505050", "10,5,2,0", 20, ""},
    };
    const std::wstring program = L"C:\\Program Files\\KAVRO\\ZEL3\\ZJ5000\\ZLORDER.EXE";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring log = TempFolder() + L"zeltest-inkorder.log";
        DeleteFileW(log.c_str());
        ScopedEnvironment logName(L"ZEL_INKORDER_LOG", log);
        ScopedEnvironment quiet(L"ZEL_INKORDER_NOTICE", L"0");
        ScopedFileContent installData(InstalledDriverFolder() + L"\\ZJINST.DAT",
                                      InkOrderInstallData(Narrow(program), c.borderLine));
        SetPrinterValues(m_keyPath, c.stored);
        ScopedScenario scenario(Scenario({{0, std::string("@BDC ST\\r\\nST:04;IQ:") + c.levels +
                                                  ";INK:0001,0003,0006,0004,0007,0005;\\x0C"}}));
        {
            WindowRun run(2);
            ASSERT_NE(run.WaitForWindow(), nullptr);
            // The decision has run once the levels are remembered.
            const DWORD third = std::stoul(std::string(c.levels).substr(4, 2), nullptr, 16);
            ASSERT_TRUE(WaitFor([&] { return Stored(m_keyPath, L"InkOrderLast_3") == third; }));
            if (*c.mode != 0) {
                ASSERT_TRUE(WaitFor(
                    [&] { return ReadFileBytes(log).find("PrMeridoPopUp") != std::string::npos; }));
            } else {
                Sleep(1500);
            }
        }
        const std::string text = ReadFileBytes(log);
        if (*c.mode == 0) {
            EXPECT_EQ(text, "");
            EXPECT_EQ(Stored(m_keyPath, L"InkOrderLevel_1"), 20u) << "missing levels start at T0";
            continue;
        }
        // The program's path holds blanks: it is quoted.
        EXPECT_EQ(text.rfind("command line: \"" + Narrow(program) + "\" /FU \"", 0), 0u) << text;
        const std::string options = std::string("option file:  /A\\n /T \"") + c.mode +
                                    "\"\\n /P \"KAVRO ZJ5000 series\"\\n /D \"KAVRO ZJ5000 "
                                    "series\"\\n /M \"ZJ5000\"\\n /O \"FILE:\"\\n/L \"" +
                                    c.levels +
                                    "\"\\n/N \"010205030604\"\\n/IC \"010306040705\"\\n\n";
        EXPECT_NE(text.find(options), std::string::npos) << text;
        DeleteFileW(log.c_str());
    }
}

struct NoticeWindowSearch {
    DWORD thread;
    HWND found;
};

BOOL CALLBACK FindNotice(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<NoticeWindowSearch*>(data);
    if (GetWindowThreadProcessId(window, nullptr) == search->thread &&
        GetDlgItem(window, kWhereToBuy) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// PrMeridoPopUp on a thread of its own, as the ink-order program runs it.
class NoticeRun {
  public:
    NoticeRun(std::wstring printer, std::wstring mode, std::wstring inkLeft, std::wstring colours,
              std::wstring codes)
        : m_printer(std::move(printer)),
          m_mode(std::move(mode)),
          m_inkLeft(std::move(inkLeft)),
          m_colours(std::move(colours)),
          m_codes(std::move(codes)) {
        m_thread = std::thread([this] {
            m_threadId = GetCurrentThreadId();
            const InkOrderArgs args{m_mode.c_str(), m_inkLeft.c_str(), m_colours.c_str(),
                                    m_codes.c_str()};
            m_result =
                PrMeridoPopUp(m_printer.c_str(), kSampleDriver, kSamplePort, kSampleModel, &args);
            m_done = true;
        });
    }
    ~NoticeRun() {
        if (!m_done) {
            HWND window = Notice();
            if (window != nullptr) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        }
        m_thread.join();
    }
    HWND Notice() const {
        NoticeWindowSearch search{m_threadId, nullptr};
        if (m_threadId != 0) EnumWindows(FindNotice, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND WaitForNotice() const {
        HWND window = nullptr;
        WaitFor([&] { return (window = Notice()) != nullptr && IsWindowVisible(window); });
        return window;
    }
    bool WaitForEnd() const {
        return WaitFor([&] { return m_done.load(); });
    }
    int Result() const { return m_result; }

  private:
    std::wstring m_printer, m_mode, m_inkLeft, m_colours, m_codes;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_result{-100};
    std::thread m_thread;
};

// The notice for the first threshold: the cartridge below it with its number, the buttons;
// where to buy asks first and opens the shop; a second notice for the printer is refused while
// it is up; remind me later moves the next notice to the second threshold. The printer's key is
// found whatever the case of the name, so the user's choices stay.
TEST_F(InkOrderTest, TheNoticeShowsTheLowCartridgeAndRemindMeLaterWaitsForTheNextThreshold) {
    ScopedFileContent installData(InstalledDriverFolder() + L"\\ZJINST.DAT",
                                  InkOrderInstallData(Narrow(OwnProgram()), "20,10,5,0"));
    SetPrinterValues(m_keyPath, 20);
    zel::RegistryKey(HKEY_CURRENT_USER, m_keyPath, false, KEY_ALL_ACCESS)
        .SetDword(L"SoundNotifyEnable", 0);
    RecordingShellActions shell;
    RecordingMessageBoxes boxes;
    boxes.defaultAnswer = IDOK;

    NoticeRun run(L"kavro zj5000 SERIES", L"auto20", L"3C1E13505050", L"010205030604",
                  L"010306040705");
    HWND notice = run.WaitForNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(ControlText(notice, kTitle), L"Ink is running low");
    EXPECT_EQ(ControlText(notice, kMainMessage),
              L"Ink is getting low. Choose Buy Ink to order these cartridges before they run "
              L"out:\r\nLight Cyan ZJI-LC50\r\n\r\nChoose Remind Me Later to be told again when "
              L"the ink is lower.");
    EXPECT_EQ(ControlText(notice, kWhereToBuy), L"&Buy Ink");
    EXPECT_TRUE(ControlEnabled(notice, kRemindMeLater));
    EXPECT_EQ(ControlText(notice, 31452), L"Light Cyan");
    EXPECT_TRUE(ControlShown(notice, 31017)) << "a meter for each of six inks";
    EXPECT_EQ(IsDlgButtonChecked(notice, kAutomaticNotices), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(LOWORD(SendMessageW(notice, DM_GETDEFID, 0, 0)), kCancel) << "cancel has the focus";
    SaveScreenshot(notice, L"ink-order-notice.png");

    // One notice per printer.
    const InkOrderArgs again{L"AUTO20", L"3C1E13505050", L"010205030604", L"010306040705"};
    EXPECT_EQ(PrMeridoPopUp(kSamplePrinter, kSampleDriver, kSamplePort, kSampleModel, &again), 1);

    SendMessageW(notice, WM_COMMAND, MAKEWPARAM(kWhereToBuy, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(notice, kWhereToBuy)));
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].caption, L"Online Ink Purchase");
    ASSERT_EQ(shell.Calls().size(), 1u);
    EXPECT_EQ(shell.Calls()[0].target.rfind(L"https://shop.example.invalid/zj5000/order", 0), 0u);
    EXPECT_NE(run.Notice(), nullptr) << "the notice stays open";

    PostMessageW(notice, WM_COMMAND, MAKEWPARAM(kRemindMeLater, BN_CLICKED), 0);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Result(), 1);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(Stored(m_keyPath, L"InkOrderLevel_" + std::to_wstring(i)), 10u);
    }
    EXPECT_EQ(Stored(m_keyPath, L"InkOrderDisable"), 0u);
    EXPECT_EQ(Stored(m_keyPath, L"IoEnablePopup"), 1u);
    EXPECT_EQ(Stored(m_keyPath, L"SoundNotifyEnable"), 0u) << "the user's choice is kept";
}

// The machine's ink-order key in the registry: its custom texts are shown as they stand, never
// read as printf formats; an empty ink offers no remind me later; cancel switches the
// automatic notices off and stores the check box.
TEST_F(InkOrderTest, CustomTextsStayAsTheyStandAndCancelSwitchesNoticesOff) {
    ScopedFileContent installData(InstalledDriverFolder() + L"\\ZJINST.DAT",
                                  InkOrderInstallData(Narrow(OwnProgram()), "20,10,5,0"));
    SetPrinterValues(m_keyPath, 20);
    {
        zel::RegistryKey key(HKEY_LOCAL_MACHINE, kInkOrderKey, true, KEY_ALL_ACCESS);
        ASSERT_TRUE(key.IsOpen());
        key.SetString(L"INK_OrderURL", L"https://shop.example.invalid/registry");
        key.SetString(L"Custom_Msg00", L"%s%n%d%x: %s 100%%");
        key.SetString(L"Custom_BtnWhereToBuy", L"Shop %s now");
        key.SetString(L"Custom_BtnCancel", L"Close");
        key.SetDword(L"EnablePopup", 0);
    }
    RecordingShellActions shell;
    RecordingMessageBoxes boxes;
    {
        NoticeRun run(kSamplePrinter, L"AUTO00", L"005050505050", L"010205030604", L"010306040705");
        HWND notice = run.WaitForNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(ControlText(notice, kMainMessage),
                  L"Shop %s now%n%d%x: \r\nBlack ZJI-BK50\r\n 100%");
        EXPECT_EQ(ControlText(notice, kWhereToBuy), L"Shop %s now");
        EXPECT_EQ(ControlText(notice, kCancel), L"Close");
        EXPECT_EQ(ControlText(notice, kTitle), L"Ink has run out");
        EXPECT_FALSE(ControlEnabled(notice, kRemindMeLater));
        EXPECT_EQ(IsDlgButtonChecked(notice, kAutomaticNotices), static_cast<UINT>(BST_UNCHECKED))
            << "the machine's choice when the user made none";
        PostMessageW(notice, WM_COMMAND, MAKEWPARAM(kCancel, BN_CLICKED), 0);
        ASSERT_TRUE(run.WaitForEnd());
    }
    EXPECT_EQ(Stored(m_keyPath, L"InkOrderDisable"), 1u);
    EXPECT_EQ(Stored(m_keyPath, L"IoEnablePopup"), 0u);
    EXPECT_EQ(Stored(m_keyPath, L"InkOrderLevel_1"), 20u) << "cancel does not move the levels";
    EXPECT_TRUE(shell.Calls().empty());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kInkOrderKey);
}

}  // namespace
}  // namespace zeltest
