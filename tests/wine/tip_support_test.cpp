// The status window's support and tip bands on the real template 102: the support page found in
// the machine registry (both views) and the support button it offers, the tips rotating on the
// tip text's timer, the ink-low tip while an ink runs low, and the tips on/off switch with its
// registry value and the window's height. Saves a picture with a tip shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/registry_key.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "status/status_tables.h"
#include "tests/wine/window_screenshot.h"
#include "window/dialog_types.h"
#include "window/dialog_view.h"
#include "window/meter_window_classes.h"
#include "window/support_page.h"

namespace zeltest {
namespace {

constexpr wchar_t kMakerKey[] = L"Software\\KAVRO";
constexpr wchar_t kPrinterKey[] = L"Software\\zeltest\\TipSupport";
constexpr wchar_t kTip0[] = L"Use genuine KAVRO ink cartridges for the best print quality.";
constexpr wchar_t kTip1[] =
    L"For photos, choose Photo Paper as the media type in the printer settings.";
constexpr wchar_t kInkLowTip[] =
    L"Ink is running low. Have a replacement cartridge ready so that printing is not interrupted.";

// ---- Support page ------------------------------------------------------------------------

// Machine keys of one test, made in one registry view and removed with everything below them.
class MachineFixture {
  public:
    ~MachineFixture() {
        for (const auto& made : m_made) {
            HKEY parent = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMakerKey, 0, KEY_ALL_ACCESS | made.view,
                              &parent) == ERROR_SUCCESS) {
                RegDeleteTreeW(parent, made.name.c_str());
                RegCloseKey(parent);
            }
        }
    }

    // "software\KAVRO\" + key + "\" + subKey, value = text, in the view given.
    void Set(REGSAM view, const std::wstring& key, const std::wstring& subKey, const wchar_t* value,
             const std::wstring& text) {
        Remember(view, key);
        const std::wstring path = std::wstring(kMakerKey) + L"\\" + key + L"\\" + subKey;
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS | view, nullptr, &handle, nullptr),
                  ERROR_SUCCESS)
            << "machine keys need an administrator, as Wine's user is";
        RegSetValueExW(handle, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
    }

  private:
    struct Made {
        REGSAM view;
        std::wstring name;
    };
    void Remember(REGSAM view, const std::wstring& name) {
        for (const auto& made : m_made) {
            if (made.view == view && made.name == name) return;
        }
        m_made.push_back({view, name});
    }
    std::vector<Made> m_made;
};

std::wstring TempFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    return path;
}

TEST(SupportPage, TheProblemSolversFileComesFirstAndMustExist) {
    const std::wstring page = TempFile(L"zeltest-solver.htm");
    MachineFixture fixture;
    const std::wstring driver = L"zeltest solver driver";
    // "E" names a file that is gone and a pattern that would match any file; the next sub-keys
    // in order are tried until one names a file that exists.
    fixture.Set(KEY_WOW64_64KEY, driver + L" PSolver", L"E", L"KeyFile",
                L"C:\\zeltest\\missing.htm");
    fixture.Set(KEY_WOW64_64KEY, driver + L" PSolver", L"A", L"KeyFile", L"C:\\windows\\*");
    fixture.Set(KEY_WOW64_64KEY, driver + L" PSolver", L"B", L"KeyFile", page);
    fixture.Set(KEY_WOW64_64KEY, driver + L" TS_URL", L"E", L"TSupportURL",
                L"https://support.example.com/zj");

    zel::SupportPage found = zel::FindSupportPage(driver);
    EXPECT_EQ(found.kind, zel::kSupportKeyFile);
    EXPECT_EQ(found.text, page);

    // Without a file that exists, the support address.
    DeleteFileW(page.c_str());
    found = zel::FindSupportPage(driver);
    EXPECT_EQ(found.kind, zel::kSupportAddress);
    EXPECT_EQ(found.text, L"https://support.example.com/zj");
}

TEST(SupportPage, TheThirtyTwoBitViewServesWhenTheSixtyFourBitViewLacksTheKey) {
    MachineFixture fixture;
    const std::wstring driver = L"zeltest wow driver";
    // The address key only in the 32-bit view: "E" empty, then a program and a file that the
    // shell would run or open, then a web address.
    fixture.Set(KEY_WOW64_32KEY, driver + L" TS_URL", L"E", L"TSupportURL", L"");
    fixture.Set(KEY_WOW64_32KEY, driver + L" TS_URL", L"1", L"TSupportURL",
                L"C:\\windows\\system32\\cmd.exe");
    fixture.Set(KEY_WOW64_32KEY, driver + L" TS_URL", L"2", L"TSupportURL",
                L"file:///C:/windows/system32/cmd.exe");
    fixture.Set(KEY_WOW64_32KEY, driver + L" TS_URL", L"3", L"TSupportURL",
                L"http://support.example.com/wow");

    const zel::SupportPage found = zel::FindSupportPage(driver);
    EXPECT_EQ(found.kind, zel::kSupportAddress);
    EXPECT_EQ(found.text, L"http://support.example.com/wow");
    EXPECT_EQ(zel::FindSupportAddress(driver), L"http://support.example.com/wow");

    // A driver with nothing registered, and names that would reach other keys.
    for (const wchar_t* other : {L"zeltest driver without pages", L"", L"..\\wow driver"}) {
        const zel::SupportPage none = zel::FindSupportPage(other);
        EXPECT_EQ(none.kind, zel::kSupportNone) << other;
        EXPECT_TRUE(none.text.empty()) << other;
    }
}

// ---- The bands on the template -----------------------------------------------------------

void PumpMessages() {
    MSG msg;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

INT_PTR CALLBACK TestDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// A printing status with the bit fields given, as the status info makes it from a reply.
std::unique_ptr<zel::CPrinterStatus> PrintingStatus(const zel::StatusRecord& record) {
    zel::StatusClassInfo info;
    info.pStatusBuff = &record;
    info.row = zel::kStatusInfoTable[zel::SearchStatusInfo(1, 11)];
    info.pictureSet = zel::FindPictureSet(info.row.pictureSet);
    return std::make_unique<zel::CPrinterStatus>(info, false);
}

zel::CProgressInfo JobProgress(DWORD jobId) {
    zel::CProgressInfo progress;
    progress.valid = true;
    progress.record.dwJobId = jobId;
    progress.record.dwParam = 1;
    progress.record.progressTotal = 100;
    progress.record.progressDone = 30;
    return progress;
}

class TipBand : public ::testing::Test {
  protected:
    void SetUp() override {
        m_module = LoadLibraryW((zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL").c_str());
        ASSERT_NE(m_module, nullptr);
        ASSERT_TRUE(zel::AcquireMeterWindowClasses(m_module));
        zel::RegistryKey key(HKEY_CURRENT_USER, kPrinterKey, true, KEY_ALL_ACCESS);
        ASSERT_TRUE(key.SetDword(L"DisplayTips", 1));
        m_names.printerName = zelkit::kSamplePrinterName;
        m_names.portName = L"FILE:";
        m_names.printerKey = kPrinterKey;
        m_names.modelId = zelkit::kSampleModelId;
        m_dialog = CreateDialogParamW(m_module, MAKEINTRESOURCEW(102), nullptr, TestDialogProc, 0);
        ASSERT_NE(m_dialog, nullptr);
        m_view = std::make_unique<zel::CDialogView>();
        ASSERT_TRUE(m_view->Initialize(m_dialog, zel::WindowModules{m_module, nullptr}, m_names));
        m_view->ShowViewWindow(true);
    }
    void TearDown() override {
        if (m_dialog != nullptr) {
            m_view->End();
            DestroyWindow(m_dialog);
        }
        m_view.reset();
        zel::ReleaseMeterWindowClasses();
        EXPECT_TRUE(zel::UnregisterUnusedMeterWindowClasses());
        FreeLibrary(m_module);
        RegDeleteKeyW(HKEY_CURRENT_USER, kPrinterKey);
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    bool Visible(int id) const { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    RECT WindowRect() const {
        RECT rect;
        GetWindowRect(m_dialog, &rect);
        return rect;
    }
    int WindowHeight() const { return WindowRect().bottom - WindowRect().top; }
    DWORD StoredDisplayTips() const {
        zel::RegistryKey key(HKEY_CURRENT_USER, kPrinterKey, false, KEY_READ);
        return key.QueryDword(L"DisplayTips", 99);
    }
    // One tick of the rotation as the tip text's timer delivers it.
    void Tick(int times = 1) const {
        for (int i = 0; i < times; ++i) {
            SendMessageW(Item(318), WM_TIMER, zel::CTipView::kRotationTimer, 0);
        }
    }
    const zel::CTipView& Tips() const { return m_view->TipView(); }

    void SaveScreenshot(const wchar_t* name) {
        SetWindowPos(m_dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        UpdateWindow(m_dialog);
        PumpMessages();
        const WindowPicture picture = CaptureWindow(m_dialog);
        ASSERT_GT(picture.width, 0);
        const std::wstring path = ScreenshotFolder() + name;
        ASSERT_TRUE(WritePng(path, picture));
        wprintf(L"screenshot: %ls\n", path.c_str());
    }

    HMODULE m_module = nullptr;
    HWND m_dialog = nullptr;
    std::unique_ptr<zel::CDialogView> m_view;
    zel::ViewNames m_names;
};

TEST_F(TipBand, TheSupportButtonNeedsAPageToShowAndAPageProgramToWork) {
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    const struct {
        bool htmHandler, page, shown, enabled;
    } cases[] = {{true, true, true, true},
                 {false, true, true, false},
                 {true, false, false, false},
                 {false, false, false, false}};
    for (const auto& c : cases) {
        m_view->SetSupportAvailable(c.htmHandler, c.page);
        EXPECT_EQ(Visible(386), c.shown) << c.htmHandler << c.page;
        if (c.shown) {
            EXPECT_EQ(Enabled(386), c.enabled) << c.htmHandler << c.page;
        }
    }
    // The hidden progress layout keeps it shown but disabled.
    m_view->SetSupportAvailable(true, true);
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_HIDEPROGRESS);
    EXPECT_TRUE(Visible(386));
    EXPECT_FALSE(Enabled(386));
}

TEST_F(TipBand, TipsRotateOnTheTipTextsTimerWhileTheBandIsShown) {
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    EXPECT_TRUE(Tips().RotationTimerRunning());
    EXPECT_EQ(TextOf(Item(318)), kTip0);
    EXPECT_EQ(Tips().CurrentTipHelpId(), 2400u);
    EXPECT_EQ(Tips().Rotation().Tips().size(), 3u) << "2203 says 4, the ink-low pair is one";

    Tick(4);
    EXPECT_EQ(TextOf(Item(318)), kTip0) << "a tip stays 15 seconds";
    Tick();
    EXPECT_EQ(TextOf(Item(318)), kTip1);
    EXPECT_EQ(Tips().CurrentTipText(), kTip1);
    EXPECT_EQ(Tips().CurrentTipHelpId(), 2401u);

    // An ink runs low while a job prints: the ink-low tip joins the rotation.
    zel::StatusRecord record{};
    record.WarningBits = 0x1;
    m_view->SetViewStatus(*PrintingStatus(record), JobProgress(7));
    Tick(10);
    EXPECT_EQ(TextOf(Item(318)), kInkLowTip);
    EXPECT_EQ(Tips().CurrentTipHelpId(), 2202u);
    SaveScreenshot(L"status-window-tip-ink-low.png");

    // The warning goes while the ink-low tip is shown: the first tip takes its place.
    m_view->SetViewStatus(*PrintingStatus(zel::StatusRecord{}), JobProgress(7));
    EXPECT_EQ(TextOf(Item(318)), kTip0);
    // A new job brings the next tip at once.
    m_view->SetViewStatus(*PrintingStatus(zel::StatusRecord{}), JobProgress(8));
    EXPECT_EQ(TextOf(Item(318)), kTip1);

    // Hidden in the pop-up layout the rotation stops; back in the progress layout it starts over
    // from the first tip.
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_POPUP);
    EXPECT_FALSE(Tips().RotationTimerRunning());
    EXPECT_EQ(Tips().Rotation().NowIndex(), -1);
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    EXPECT_TRUE(Tips().RotationTimerRunning());
    EXPECT_EQ(TextOf(Item(318)), kTip0);
    EXPECT_EQ(Tips().CurrentTipHelpId(), 2400u);
    SaveScreenshot(L"status-window-tip.png");
}

TEST_F(TipBand, TheSwitchStoresTheChoiceAndResizesTheWindow) {
    // Tips off, the band ends at the top of the tip text instead of at its marker (measured
    // before the bands are stacked; the marker stays where the template put it).
    const int tipArea = [this] {
        RECT text, marker;
        GetWindowRect(Item(318), &text);
        GetWindowRect(Item(382), &marker);
        return static_cast<int>(marker.top - text.top);
    }();
    ASSERT_GT(tipArea, 0);
    m_view->ChangeDialogType(zel::ZEL_DLGTYPE_PROGRESS);
    const int withTips = WindowHeight();

    EXPECT_FALSE(m_view->ToggleTips());
    EXPECT_FALSE(m_view->TipsOn());
    EXPECT_EQ(StoredDisplayTips(), 0u);
    EXPECT_EQ(WindowHeight(), withTips - tipArea);
    EXPECT_EQ(m_view->Height(), WindowHeight());
    EXPECT_TRUE(Visible(317));
    for (int id : {318, 319, 320}) EXPECT_FALSE(Visible(id)) << id;

    // Near the bottom of the screen, turning tips on moves the window up so it stays whole.
    const int usable = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION);
    SetWindowPos(m_dialog, nullptr, 40, usable - WindowHeight(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(m_view->ToggleTips());
    EXPECT_EQ(StoredDisplayTips(), 1u);
    EXPECT_EQ(WindowHeight(), withTips);
    EXPECT_EQ(WindowRect().bottom, usable);
    EXPECT_EQ(WindowRect().left, 40);
    for (int id : {317, 318, 319, 320}) EXPECT_TRUE(Visible(id)) << id;
    EXPECT_TRUE(Enabled(318));

    // The next window of this printer starts as the user left it.
    m_view->ToggleTips();
    zel::CDialogView next;
    HWND other = CreateDialogParamW(m_module, MAKEINTRESOURCEW(102), nullptr, TestDialogProc, 0);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(next.Initialize(other, zel::WindowModules{m_module, nullptr}, m_names));
    EXPECT_FALSE(next.TipsOn());
    next.End();
    DestroyWindow(other);
}

}  // namespace
}  // namespace zeltest
