// The tray program run in this process on a thread of its own, with a recording notification
// area: its icon, one program per printer, the menu's commands reaching the host program, the
// mask check, and what is cleaned up when the printer is gone against a spooler that merely does
// not answer.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/printer_lists.h"
#include "foundation/printer_presence.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/window_screenshot.h"
#include "tray/main_frame.h"
#include "tray/notification_area.h"
#include "tray/tray_app.h"

namespace {

using zelkit::kSamplePrinterName;

const std::wstring kStart = L"\"zeltray.exe\" /P19 \"KAVRO ZJ5000 series\"";

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 50) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

std::wstring HostLogPath() {
    return zeltest::TempFolder() + L"zeltest-tray-host-" + std::to_wstring(GetCurrentProcessId()) +
           L".log";
}

// A spooler that answers every question about the printer with one error; the list of printers
// is read without it when the error says the printer is unknown.
class AnsweringSpooler : public zel::PrinterDirectory {
  public:
    explicit AnsweringSpooler(DWORD error) : m_error(error) {}
    DWORD OpenForUse(const std::wstring&) override { return m_error; }
    DWORD ListPrinters(std::vector<std::wstring>* names) override {
        names->clear();
        return m_error == ERROR_INVALID_PRINTER_NAME ? ERROR_SUCCESS : m_error;
    }

  private:
    DWORD m_error;
};

class TrayProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        zel::SetNotificationAreaForTests(&m_area);
        DeleteFileW(HostLogPath().c_str());
        SetEnvironmentVariableW(L"ZEL_HOST_LOG", HostLogPath().c_str());
        m_userKey = zel::CreateMonitoringReg(kSamplePrinterName);
        ASSERT_FALSE(m_userKey.empty());
        // A user key as a new printer has it: other suites of this prefix leave sub-keys there,
        // and a key with sub-keys is never deleted.
        zel::RegistryKey user(HKEY_CURRENT_USER, m_userKey, false, KEY_ALL_ACCESS);
        for (std::wstring sub = user.EnumKey(0); !sub.empty(); sub = user.EnumKey(0)) {
            ASSERT_TRUE(user.DeleteKeyTree(sub));
        }
        SetUserValue(zel::layout::kTrayIconEnable, 1);
        SetUserValue(zel::layout::kTrayIconSelected, 0);
        // The Run entry and the parameter file it names, as the tray icon entry leaves them.
        m_parameterFile = zeltest::TempFolder() + L"ZL_zeltest_tray.tmp";
        zeltest::WriteFileBytes(m_parameterFile, std::string("/\0P\0\0\0", 6));
        zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, true);
        ASSERT_TRUE(run.SetString(kSamplePrinterName, L"\"C:\\zeltray.exe\" /FU \"" +
                                                          m_parameterFile + L"\" /EF \"HKCU\""));
    }
    void TearDown() override {
        zel::SetPrinterDirectoryForTests(nullptr);
        if (HWND window = TrayWindow()) PostMessageW(window, WM_CLOSE, 0, 0);
        if (m_program.joinable()) m_program.join();
        zel::SetNotificationAreaForTests(nullptr);
        SetMask(0);
        zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, true);
        RegDeleteValueW(run.Handle(), kSamplePrinterName);
        DeleteFileW(m_parameterFile.c_str());
        SetEnvironmentVariableW(L"ZEL_HOST_LOG", nullptr);
        DeleteFileW(HostLogPath().c_str());
    }

    static HWND TrayWindow() { return FindWindowW(zel::kTrayWindowClass, zel::kTrayWindowTitle); }

    // Starts the program on its thread and waits for its icon.
    void StartAndWaitForIcon() {
        m_program = std::thread([this] { m_exitCode = zel::RunTrayProgram(kStart); });
        ASSERT_TRUE(WaitFor([this] { return Count('A') == 1; }, 15000)) << "no icon added";
    }
    // Closes the program as its window would be closed and waits for the thread's end.
    void CloseAndWait() {
        PostMessageW(TrayWindow(), WM_CLOSE, 0, 0);
        m_program.join();
    }

    int Count(char kind) const {
        int count = 0;
        for (const auto& call : m_area.Calls()) count += call.kind == kind ? 1 : 0;
        return count;
    }
    zel::RecordingNotificationArea::Call Last(char kind) const {
        zel::RecordingNotificationArea::Call last;
        for (const auto& call : m_area.Calls()) {
            if (call.kind == kind) last = call;
        }
        return last;
    }

    void SetUserValue(const wchar_t* name, DWORD value) {
        zel::RegistryKey key(HKEY_CURRENT_USER, m_userKey, false, KEY_ALL_ACCESS);
        ASSERT_TRUE(key.SetDword(name, value));
    }
    bool UserKeyExists() const {
        std::wstring path;
        return zel::FindPrinterKey(kSamplePrinterName, false, &path) == zel::kKeyFound;
    }
    DWORD UserValue(const wchar_t* name) const {
        return zel::RegistryKey(HKEY_CURRENT_USER, m_userKey, false, KEY_READ).QueryDword(name, 99);
    }
    static bool RunValueExists() {
        zel::RegistryKey run(HKEY_CURRENT_USER, zel::layout::kRunKey, false, KEY_READ);
        return RegQueryValueExW(run.Handle(), kSamplePrinterName, nullptr, nullptr, nullptr,
                                nullptr) == ERROR_SUCCESS;
    }
    bool ParameterFileExists() const {
        return GetFileAttributesW(m_parameterFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    static void SetMask(DWORD value) {
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (!OpenPrinterW(const_cast<wchar_t*>(kSamplePrinterName), &printer, &defaults)) return;
        SetPrinterDataW(printer, const_cast<wchar_t*>(zel::layout::kMonitorMaskValue), REG_DWORD,
                        reinterpret_cast<BYTE*>(&value), sizeof(value));
        ClosePrinter(printer);
    }

    zel::RecordingNotificationArea m_area;
    std::wstring m_userKey;
    std::wstring m_parameterFile;
    std::thread m_program;
    int m_exitCode = -1;
};

TEST_F(TrayProgram, ShowsThePrinterIconUntilClosed) {
    StartAndWaitForIcon();
    const auto added = Last('A');
    EXPECT_EQ(added.tip, kSamplePrinterName);
    EXPECT_EQ(added.callbackMessage, static_cast<UINT>(WM_USER + 100));
    EXPECT_EQ(added.window, TrayWindow());
    EXPECT_NE(added.icon, nullptr);
    EXPECT_FALSE(IsWindowVisible(TrayWindow()));
    CloseAndWait();
    EXPECT_EQ(m_exitCode, 0);
    EXPECT_EQ(Count('D'), 1);
    EXPECT_EQ(TrayWindow(), nullptr);
    EXPECT_TRUE(RunValueExists()) << "the printer still exists";
    EXPECT_TRUE(ParameterFileExists());
}

// A shell that starts again has forgotten the icons; it tells every top-level window.
TEST_F(TrayProgram, AddsTheIconAgainWhenTheShellRestarts) {
    StartAndWaitForIcon();
    const auto first = Last('A');
    PostMessageW(TrayWindow(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_TRUE(WaitFor([this] { return Count('A') == 2; }, 5000)) << "icon not added again";
    EXPECT_EQ(Last('A').icon, first.icon);
    EXPECT_EQ(Last('A').tip, first.tip);
}

TEST_F(TrayProgram, OneProgramPerPrinterReloadsItsIconAndEndsOnRemove) {
    StartAndWaitForIcon();
    const HICON first = Last('A').icon;
    SetUserValue(zel::layout::kTrayIconSelected, 2);
    EXPECT_EQ(zel::RunTrayProgram(kStart), 0) << "a second program for the printer";
    ASSERT_TRUE(WaitFor([this] { return Count('M') == 1; }, 5000)) << "no reload";
    EXPECT_NE(Last('M').icon, first);
    EXPECT_NE(Last('M').icon, nullptr);
    EXPECT_EQ(Count('A'), 1);

    EXPECT_EQ(zel::RunTrayProgram(kStart + L" /R"), 0);
    EXPECT_TRUE(WaitFor([] { return TrayWindow() == nullptr; }, 5000)) << "/R closes the first";
    m_program.join();
    EXPECT_EQ(Count('D'), 1);
}

TEST_F(TrayProgram, StoredIconChoiceBeyondTheThreeIconsShowsTheFirst) {
    SetUserValue(zel::layout::kTrayIconSelected, 7);
    StartAndWaitForIcon();
    const HICON shown = Last('A').icon;
    EXPECT_NE(shown, nullptr);
    SetUserValue(zel::layout::kTrayIconSelected, 0);
    PostMessageW(TrayWindow(), WM_USER + 200, 0, 0);
    ASSERT_TRUE(WaitFor([this] { return Count('M') == 1; }, 5000));
    EXPECT_EQ(Last('M').icon, shown);
}

TEST_F(TrayProgram, MenuCommandsStartTheHostProgramWithTheParameterFile) {
    StartAndWaitForIcon();
    const std::string options = "/P19 \"KAVRO ZJ5000 series\"\\n/O5 \"FILE:\"\\n/M6 \"ZJ5000\"\\n";
    struct Case {
        UINT command;
        std::string expected;
    } cases[] = {{900, "parameter file: " + options + "\n"},
                 {901, "parameter file: " + options + "/E\n"}};
    for (const Case& c : cases) {
        // Each start writes a log of its own: the first one's status window may still be
        // writing to its log when the second starts.
        const std::wstring logPath = HostLogPath() + L"." + std::to_wstring(c.command);
        DeleteFileW(logPath.c_str());
        SetEnvironmentVariableW(L"ZEL_HOST_LOG", logPath.c_str());
        PostMessageW(TrayWindow(), WM_COMMAND, c.command, 0);
        std::string log;
        WaitFor(
            [&] {
                log = zeltest::ReadFileBytes(logPath);
                return log.find("parameter file:") != std::string::npos;
            },
            20000);
        EXPECT_NE(log.find("\\ZLRUN.EXE\" /FU \""), std::string::npos) << log;
        EXPECT_NE(log.find(c.expected), std::string::npos) << c.command << "\n" << log;
        DeleteFileW(logPath.c_str());
    }
    SetEnvironmentVariableW(L"ZEL_HOST_LOG", HostLogPath().c_str());
}

// The shown icon at the notification area's size and at twice it, on the task bar's colour, as a
// picture for reviewers.
zeltest::WindowPicture IconPicture(HICON icon) {
    zeltest::WindowPicture picture;
    picture.width = 72;
    picture.height = 40;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory == nullptr || bitmap == nullptr || bits == nullptr) return zeltest::WindowPicture();
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all{0, 0, picture.width, picture.height};
    HBRUSH bar = CreateSolidBrush(RGB(58, 76, 104));
    FillRect(memory, &all, bar);
    DeleteObject(bar);
    DrawIconEx(memory, 8, 12, icon, 16, 16, 0, nullptr, DI_NORMAL);
    DrawIconEx(memory, 32, 4, icon, 32, 32, 0, nullptr, DI_NORMAL);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + picture.width * picture.height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return picture;
}

// Item identifiers of a menu, 0 for a separator.
std::vector<UINT> MenuLayout(HMENU menu) {
    std::vector<UINT> layout;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
        layout.push_back((item.fType & MFT_SEPARATOR) ? 0 : item.wID);
    }
    return layout;
}

// The right button on the icon opens the menu: the printer's name, the preferences, and the
// driver's maintenance items from its install data with a separator where it asks for one.
TEST_F(TrayProgram, RightClickShowsThePrinterThePreferencesAndTheDriversItems) {
    StartAndWaitForIcon();
    ASSERT_TRUE(zeltest::WritePng(zeltest::ScreenshotFolder() + L"tray-icon.png",
                                  IconPicture(Last('A').icon)));

    PostMessageW(TrayWindow(), WM_USER + 100, 0, WM_RBUTTONDOWN);
    HWND popup = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            popup = FindWindowW(L"#32768", nullptr);
            return popup != nullptr && IsWindowVisible(popup);
        },
        10000))
        << "no menu";
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuLayout(menu), (std::vector<UINT>{900, 901, 0, 920, 921, 922, 0, 923}));
    wchar_t text[128] = {};
    GetMenuStringW(menu, 900, text, 128, MF_BYCOMMAND);
    EXPECT_STREQ(text, kSamplePrinterName);
    GetMenuStringW(menu, 901, text, 128, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"&Monitoring Preferences...");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(zeltest::WritePng(zeltest::ScreenshotFolder() + L"tray-menu.png",
                                  zeltest::CaptureWindow(popup)));

    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitFor(
        [] {
            return FindWindowW(L"#32768", nullptr) == nullptr ||
                   !IsWindowVisible(FindWindowW(L"#32768", nullptr));
        },
        5000))
        << "the menu stays open";
}

// Only the mask check ends the program for a printer that still exists (the printer check keeps
// it), so the end itself shows the mask check at work; no bound on the time, which a loaded
// machine stretches.
TEST_F(TrayProgram, MaskedPrinterEndsTheProgramWithinTheMaskCheck) {
    StartAndWaitForIcon();
    SetMask(1);
    EXPECT_TRUE(WaitFor([] { return TrayWindow() == nullptr; }, 20000));
    m_program.join();
    EXPECT_EQ(Count('D'), 1);
    EXPECT_TRUE(RunValueExists()) << "a masked printer that exists keeps its entry";
}

// A printer the spooler calls unknown is gone: its Run entry, parameter file and user key go. A
// spooler that does not answer (restarting, a print server out of reach) says nothing, and
// nothing of the user's registration may go.
TEST_F(TrayProgram, CleansUpOnlyAPrinterTheSpoolerDoesNotKnow) {
    struct Case {
        DWORD error;
        bool whileRunning;
        bool gone;
    } cases[] = {{ERROR_INVALID_PRINTER_NAME, true, true},
                 {RPC_S_SERVER_UNAVAILABLE, true, false},
                 {ERROR_ACCESS_DENIED, true, false},
                 {ERROR_INVALID_PRINTER_NAME, false, true},
                 {RPC_S_SERVER_UNAVAILABLE, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "error " << c.error << (c.whileRunning ? " running" : " at start"));
        SetUp();
        m_area.Clear();
        AnsweringSpooler spooler(c.error);
        if (c.whileRunning) {
            StartAndWaitForIcon();
            zel::SetPrinterDirectoryForTests(&spooler);
            CloseAndWait();
        } else {
            zel::SetPrinterDirectoryForTests(&spooler);
            EXPECT_EQ(zel::RunTrayProgram(kStart), 0);
            EXPECT_EQ(Count('A'), 0);
        }
        zel::SetPrinterDirectoryForTests(nullptr);
        EXPECT_EQ(RunValueExists(), !c.gone);
        EXPECT_EQ(ParameterFileExists(), !c.gone);
        if (!c.gone) {
            EXPECT_TRUE(UserKeyExists());
            EXPECT_EQ(UserValue(zel::layout::kTrayIconEnable), 1u);
        } else if (c.whileRunning) {
            EXPECT_FALSE(UserKeyExists());
        } else {
            EXPECT_EQ(UserValue(zel::layout::kTrayIconEnable), 0u) << "icon turned off";
        }
    }
}

}  // namespace
