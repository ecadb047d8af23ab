// The shop's package pop-ups against the sample driver: PrPackagePopUp runs the real pop-up on a
// thread of its own while the test works its buttons through posted messages. The printed picture
// goes to a recording picture printer (its page geometry), the shop's address to the recording
// shell; dialogs run under a virtual X display and pictures of them are saved.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/exports.h"
#include "foundation/picture_printer.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/window_screenshot.h"

namespace {

using zelkit::kSampleDriverName;
using zelkit::kSampleModelId;
using zelkit::kSamplePrinterName;

// The ink number forms the PopupInk03 key name and is appended to the printer name for the
// on-screen mutex.
constexpr wchar_t kPort[] = L"FILE:";
constexpr wchar_t kInk[] = L"03";

std::string Narrow(const std::wstring& text) { return zel::ToUtf8(text); }

// One entry per BeginPage. The picture size and target come from DrawPicture, and ended is set by
// EndPage.
struct PrintedPage {
    std::wstring printerName;
    std::wstring documentName;
    int pictureWidth = 0;
    int pictureHeight = 0;
    RECT target{};
    bool ended = false;
};

// Records the page instead of printing it, as a 300-dpi printer.
class RecordingPicturePrinter : public zel::PicturePrinter {
  public:
    // Registered as the picture printer for as long as it lives; as a fixture member, that is each
    // test's span.
    RecordingPicturePrinter() { zel::SetPicturePrinterForTests(this); }
    ~RecordingPicturePrinter() override { zel::SetPicturePrinterForTests(nullptr); }
    // The printer reports 300 dots per inch on each axis through x and y.
    bool BeginPage(const std::wstring& printerName, const std::wstring& documentName, int* x,
                   int* y) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pages.push_back({printerName, documentName});
        *x = 300;
        *y = 300;
        return true;
    }
    // DrawPicture and EndPage write into the last page, so they rely on BeginPage having come
    // first.
    void DrawPicture(const BITMAPINFO* picture, const void*, const RECT& target) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pages.back().pictureWidth = picture->bmiHeader.biWidth;
        m_pages.back().pictureHeight = picture->bmiHeader.biHeight;
        m_pages.back().target = target;
    }
    void EndPage() override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pages.back().ended = true;
    }
    // The pop-up thread writes pages while the test thread reads them, so a copy is returned under
    // the lock.
    std::vector<PrintedPage> Pages() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pages;
    }

  private:
    // Declared mutable so the const Pages can still take the lock.
    mutable std::mutex m_lock;
    std::vector<PrintedPage> m_pages;
};

struct DialogSearch {
    HWND skip;
    HWND found;
};

// "#32770" is the system dialog class. Returning FALSE ends the enumeration at the first visible
// dialog that is not skip.
BOOL CALLBACK TakeVisibleDialog(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<DialogSearch*>(data);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (window != search->skip && IsWindowVisible(window) && std::wstring(className) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// PrPackagePopUp on a thread of its own, as the ink monitor program runs it.
class PopupRun {
  public:
    // The thread starts at once and records its id for window enumeration. m_result stays -2 until
    // PrPackagePopUp returns.
    explicit PopupRun(const wchar_t* status) : m_status(status) {
        m_thread = std::thread([this] {
            m_threadId = GetCurrentThreadId();
            m_result = PrPackagePopUp(kSamplePrinterName, kSampleDriverName, kPort, kSampleModelId,
                                      kInk, m_status.c_str());
            m_done = true;
        });
    }
    // If a test stops early, the question is closed first and then the pop-up, so each modal loop
    // ends and the join can return.
    ~PopupRun() {
        if (m_thread.joinable()) {
            for (HWND window : {m_second, m_first}) {
                if (window != nullptr && IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
            }
            m_thread.join();
        }
    }
    // A visible dialog of the thread other than skip.
    HWND WaitForDialog(HWND skip = nullptr) {
        // Up to 150 tries 100 ms apart, about 15 seconds, ending early once the pop-up call has
        // returned. The window found is kept as m_first when nothing is skipped, else as m_second,
        // for the destructor.
        for (int i = 0; i < 150 && !m_done; ++i) {
            DialogSearch search{skip, nullptr};
            // The id is still 0 until the thread has started.
            if (m_threadId != 0) {
                EnumThreadWindows(m_threadId, TakeVisibleDialog, reinterpret_cast<LPARAM>(&search));
            }
            if (search.found != nullptr) {
                (skip == nullptr ? m_first : m_second) = search.found;
                return search.found;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }
    bool Done() const { return m_done; }
    // After Join the thread is no longer joinable, so the destructor posts nothing.
    int Join() {
        m_thread.join();
        return m_result;
    }

  private:
    std::wstring m_status;
    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_done{false};
    std::atomic<int> m_result{-2};
    HWND m_first = nullptr;
    HWND m_second = nullptr;
};

// Window text of at most 299 characters.
std::wstring Text(HWND window) {
    wchar_t text[300] = {};
    GetWindowTextW(window, text, 300);
    return text;
}

std::wstring ControlText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

// A click posted as the button sends it: the handler may open a modal dialog.
void PostClick(HWND dialog, int id) {
    // The lParam carries the control's handle, as a real BN_CLICKED notification does, and posting
    // keeps the test thread out of the modal loop.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The window is brought forward and given 300 ms to paint before it is captured into the
// screenshot folder.
void SavePicture(HWND window, const wchar_t* name) {
    SetForegroundWindow(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(
        zeltest::WritePng(zeltest::ScreenshotFolder() + name, zeltest::CaptureWindow(window)));
}

template <class Condition>
bool WaitFor(Condition condition) {
    // Up to 100 tries 50 ms apart, about 5 seconds, then one last check whose result is returned.
    for (int i = 0; i < 100; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

class PackagePopup : public ::testing::Test {
  protected:
    // Stale IC_JP values, IsPopup among them, are wiped. Disable 0 allows pop-ups, and Color M
    // makes ink 03 the magenta cartridge.
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        if (zel::FindPrinterKey(kSamplePrinterName, false, &m_key) != zel::kKeyFound) {
            m_key = zel::CreateMonitoringReg(kSamplePrinterName);
        }
        ASSERT_FALSE(m_key.empty());
        const zel::RegistryKey printer(HKEY_CURRENT_USER, m_key, false, KEY_ALL_ACCESS);
        printer.DeleteKeyTree(L"IC_JP");
        const zel::RegistryKey inkMonitor(HKEY_CURRENT_USER, m_key + L"\\IC_JP", true);
        inkMonitor.SetDword(L"Disable", 0);
        const zel::RegistryKey ink(HKEY_CURRENT_USER, InkKey(), true);
        ink.SetString(L"Color", L"M");
    }
    void TearDown() override {
        const zel::RegistryKey printer(HKEY_CURRENT_USER, m_key, false, KEY_ALL_ACCESS);
        printer.DeleteKeyTree(L"IC_JP");
    }
    std::wstring InkKey() const { return m_key + L"\\IC_JP\\PopupInk" + kInk; }
    // A missing IsPopup value reads as 0xFFFFFFFF, which the tests take as "never stored".
    DWORD IsPopup() const {
        return zel::RegistryKey(HKEY_CURRENT_USER, InkKey(), false, KEY_READ)
            .QueryDword(L"IsPopup", 0xFFFFFFFF);
    }
    // The model's section gains a shop site number: the second pop-up.
    std::unique_ptr<zeltest::ScopedFileContent> WithSiteNumber() {
        // The returned object restores the data file when destroyed. The inserted site number 4711
        // reappears as site=4711 in the shop address.
        const std::wstring path = zeltest::InstalledDriverFolder() + L"\\ZJ5000.INI";
        std::string text = zeltest::ReadFileBytes(path);
        const std::string section = "[ZJ5000]\n";
        const size_t at = text.find(section);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) text.insert(at + section.size(), "MeridoJpSiteNum=4711\n");
        return std::make_unique<zeltest::ScopedFileContent>(path, text);
    }

    // Calls to open an address are recorded here instead of being carried out.
    zeltest::RecordingShellActions m_shell;
    RecordingPicturePrinter m_printer;
    std::wstring m_key;
};

TEST_F(PackagePopup, FirstVersionPrintsThePictureAfterTheQuestionAndKeepsTheChoice) {
    PopupRun run(L"L");
    const HWND popup = run.WaitForDialog();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup), L"Ink Cartridge Reminder");
    EXPECT_EQ(GetDlgItem(popup, 31145), nullptr) << "the first version has no shop button";
    EXPECT_EQ(ControlText(popup, 31141), L"&Print Picture");
    EXPECT_EQ(ControlText(popup, 31142), L"&Close");
    EXPECT_EQ(ControlText(popup, 31144), L"&Do not show this again for this ink");
    EXPECT_TRUE(Enabled(popup, 31141));
    SavePicture(popup, L"package-popup-120.png");

    // Cancel in the question prints nothing.
    PostClick(popup, 31141);
    // The question is found by skipping the pop-up, which is the thread's other visible dialog.
    HWND question = run.WaitForDialog(popup);
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(Enabled(popup, 31141)) << "the pop-up's buttons wait for the question";
    EXPECT_FALSE(Enabled(popup, 31142));
    PostClick(question, 31152);
    // Cancel is done once the question is gone and the pop-up's print button is enabled again.
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(question) && Enabled(popup, 31141); }));
    EXPECT_TRUE(m_printer.Pages().empty());

    PostClick(popup, 31141);
    question = run.WaitForDialog(popup);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Text(question), L"Ink Cartridge Reminder");
    EXPECT_NE(ControlText(question, 31153).find(L"Load plain paper"), std::wstring::npos);
    EXPECT_EQ(ControlText(question, 31151), L"&Print");
    EXPECT_EQ(ControlText(question, 31152), L"Cancel");
    SavePicture(question, L"package-popup-121.png");
    PostClick(question, 31151);
    // The page is printed only after EndPage has run.
    ASSERT_TRUE(WaitFor([&] { return !m_printer.Pages().empty() && m_printer.Pages()[0].ended; }));
    const PrintedPage page = m_printer.Pages()[0];
    EXPECT_EQ(page.printerName, kSamplePrinterName);
    EXPECT_EQ(page.documentName, L"Ink Cartridge Reminder");
    // The magenta cartridge (120 x 150 pixels) on a 96-dpi screen and a 300-dpi printer.
    EXPECT_EQ(page.pictureWidth, 120);
    EXPECT_EQ(page.pictureHeight, 150);
    EXPECT_EQ(page.target.left, 284);
    EXPECT_EQ(page.target.top, 356);
    // 120 × 300 / 96 = 375 and 150 × 300 / 96 = 468.75, cut to 468.
    EXPECT_EQ(page.target.right - page.target.left, 375);
    EXPECT_EQ(page.target.bottom - page.target.top, 468);

    // Close is enabled again only after the print has finished. Ticking the box and then closing
    // stores IsPopup 1 and returns 1.
    ASSERT_TRUE(WaitFor([&] { return Enabled(popup, 31142); }));
    SendMessageW(GetDlgItem(popup, 31144), BM_SETCHECK, BST_CHECKED, 0);
    PostClick(popup, 31142);
    EXPECT_EQ(run.Join(), 1);
    EXPECT_EQ(IsPopup(), 1u);
}

// In the first version only "L" is printable. The second version adds the shop button and makes
// "LH" printable too, while "E" stays unprintable in both.
TEST_F(PackagePopup, APrintButtonOnlyForInkThatIsLeft) {
    const struct {
        const wchar_t* status;
        bool second;
        bool printable;
    } cases[] = {{L"L", false, true},
                 {L"LH", false, false},
                 {L"E", false, false},
                 {L"LH", true, true},
                 {L"E", true, false}};
    for (const auto& c : cases) {
        // Declared per iteration, so the data file is restored at the end of each case; it is null
        // for the first version.
        const auto site = c.second ? WithSiteNumber() : nullptr;
        PopupRun run(c.status);
        const HWND popup = run.WaitForDialog();
        ASSERT_NE(popup, nullptr) << Narrow(c.status);
        EXPECT_EQ(GetDlgItem(popup, 31145) != nullptr, c.second) << Narrow(c.status);
        EXPECT_EQ(Enabled(popup, 31141), c.printable) << Narrow(c.status) << " " << c.second;
        // Closing without the check box keeps the pop-ups coming.
        PostClick(popup, IDCANCEL);
        EXPECT_EQ(run.Join(), 1);
        EXPECT_EQ(IsPopup(), 0xFFFFFFFFu);
    }
}

TEST_F(PackagePopup, SecondVersionOpensTheShopsPageForTheCartridge) {
    const auto site = WithSiteNumber();
    PopupRun run(L"L");
    const HWND popup = run.WaitForDialog();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ControlText(popup, 31145), L"&Visit the Shop");
    SavePicture(popup, L"package-popup-129.png");
    PostClick(popup, 31145);
    ASSERT_TRUE(WaitFor([&] { return !m_shell.Calls().empty(); }));
    const zeltest::ShellCall call = m_shell.Calls()[0];
    EXPECT_EQ(call.kind, zeltest::ShellCall::Kind::kOpenAddress);
    // The address carries the model, the magenta cartridge's name and the inserted site number.
    EXPECT_EQ(call.target,
              L"https://shop.kavro.example/cartridge?model=ZJ5000&ink=ZJI-M50&site=4711")
        << Narrow(call.target);
    EXPECT_TRUE(IsWindow(popup)) << "the pop-up stays";
    // The picture of the table's row for magenta is printed.
    PostClick(popup, 31141);
    const HWND question = run.WaitForDialog(popup);
    ASSERT_NE(question, nullptr);
    PostClick(question, 31151);
    ASSERT_TRUE(WaitFor([&] { return !m_printer.Pages().empty() && m_printer.Pages()[0].ended; }));
    EXPECT_EQ(m_printer.Pages()[0].pictureWidth, 120);
    ASSERT_TRUE(WaitFor([&] { return Enabled(popup, 31142); }));
    PostClick(popup, 31142);
    EXPECT_EQ(run.Join(), 1);
}

// In each case WaitForDialog returns null once the thread has finished without showing a dialog,
// and the call still returns 1.
TEST_F(PackagePopup, NoPopupWithoutTheInkMonitorKeyWhenDisabledOrAlreadyShown) {
    {
        const zel::RegistryKey inkMonitor(HKEY_CURRENT_USER, m_key + L"\\IC_JP", false,
                                          KEY_ALL_ACCESS);
        inkMonitor.SetDword(L"Disable", 1);
        PopupRun run(L"L");
        EXPECT_EQ(run.WaitForDialog(), nullptr);
        EXPECT_EQ(run.Join(), 1);
        inkMonitor.SetDword(L"Disable", 0);
    }
    {
        // The pop-up for this ink is on screen (its mutex exists).
        HANDLE shown =
            CreateMutexW(nullptr, FALSE, (std::wstring(kSamplePrinterName) + kInk).c_str());
        PopupRun run(L"L");
        EXPECT_EQ(run.WaitForDialog(), nullptr);
        EXPECT_EQ(run.Join(), 1);
        CloseHandle(shown);
    }
    {
        // Without IC_JP there is no pop-up. TearDown's later delete then finds nothing to remove.
        const zel::RegistryKey printer(HKEY_CURRENT_USER, m_key, false, KEY_ALL_ACCESS);
        printer.DeleteKeyTree(L"IC_JP");
        PopupRun run(L"L");
        EXPECT_EQ(run.WaitForDialog(), nullptr);
        EXPECT_EQ(run.Join(), 1);
    }
    // None of the three cases printed anything.
    EXPECT_TRUE(m_printer.Pages().empty());
}

}  // namespace
