// The dialogs a held job waits on, reached the way a user meets them: the status window follows
// a printing job, the progress meter reports a wait reason, and the window opens the library's
// own dialog for it (no stand-in), which is driven through its buttons and the meter's notices.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/message_boxes.h"
#include "foundation/registry_key.h"
#include "foundation/status_store.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/status_window_fixture.h"
#include "window/dialog_types.h"
#include "window/progress_meter_instance.h"
#include "window/status_window_messages.h"

namespace zeltest {
namespace {

constexpr DWORD kJobId = 7;
constexpr wchar_t kScrapeTitle[] = L"Paper Rubbing Prevention";
constexpr wchar_t kDoubleSidedTitle[] = L"Double-Sided Printing";

// What the wait dialogs tell the status window with WM_USERWAITDLG: the window told and the
// handle (0 on closing), in order.
struct WaitDialogNotice {
    HWND window;
    HWND dialog;
};
std::mutex g_noticeLock;
std::vector<WaitDialogNotice> g_notices;

LRESULT CALLBACK RecordWaitDialogNotice(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (message->message == zel::WM_USERWAITDLG) {
            std::lock_guard<std::mutex> lock(g_noticeLock);
            g_notices.push_back({message->hwnd, reinterpret_cast<HWND>(message->lParam)});
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::vector<WaitDialogNotice> Notices() {
    std::lock_guard<std::mutex> lock(g_noticeLock);
    return g_notices;
}

// Records the WM_USERWAITDLG messages sent to the windows of one thread while it lives.
class ScopedNoticeRecorder {
  public:
    explicit ScopedNoticeRecorder(HWND window) {
        {
            std::lock_guard<std::mutex> lock(g_noticeLock);
            g_notices.clear();
        }
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordWaitDialogNotice, nullptr,
                                   GetWindowThreadProcessId(window, nullptr));
    }
    ~ScopedNoticeRecorder() {
        if (m_hook != nullptr) UnhookWindowsHookEx(m_hook);
    }
    ScopedNoticeRecorder(const ScopedNoticeRecorder&) = delete;
    ScopedNoticeRecorder& operator=(const ScopedNoticeRecorder&) = delete;
    bool Installed() const { return m_hook != nullptr; }

  private:
    HHOOK m_hook = nullptr;
};

HWND VisibleDialog(const wchar_t* title) {
    HWND found = FindWindowW(L"#32770", title);
    return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

class JobWaitWindowTest : public SamplePrinterWindowTest {
  protected:
    void SetUp() override {
        SamplePrinterWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ForgetWindowPosition();
        zel::SetMessageBoxesForTests(&m_boxes);
    }
    void TearDown() override {
        SamplePrinterWindowTest::TearDown();
        zel::SetMessageBoxesForTests(nullptr);
        ForgetWindowPosition();
    }

    // The window remembers where it was moved to; each test starts from the default place.
    void ForgetWindowPosition() {
        zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false, KEY_ALL_ACCESS);
        if (!key.IsOpen()) return;
        RegDeleteValueW(key.Handle(), L"PopupPOSX");
        RegDeleteValueW(key.Handle(), L"PopupPOSY");
    }

    // The window following job 7 in its progress layout.
    HWND FollowJob(WindowRun& run) {
        HWND window = run.WaitForWindow();
        if (window == nullptr) return nullptr;
        zel::JobProgressRecord record;
        record.dwJobId = kJobId;
        record.dwParam = 1;
        wcscpy(record.szDocument, L"Photo");
        record.progressDone = 30;
        record.progressTotal = 100;
        m_meter.SetRecord(record);
        PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
        return run.WaitForLayout(zel::ZEL_DLGTYPE_PROGRESS) ? window : nullptr;
    }

    // The meter reports the wait, as its thread does, and the window takes it up.
    void ReportWait(HWND window, DWORD reason) {
        m_meter.SetWaitReasons(reason);
        PostMessageW(window, zel::WM_PROGRESSIF_WAIT, 0, kJobId);
    }

    // Waits until the window's pass over the wait reasons is over: no reason is left, or the
    // window is back from its dialog; then lets the window finish the message.
    void WaitForPassEnd(HWND window) {
        WaitFor([&] {
            DWORD reason = 0;
            return !m_meter.GetWaitReason(&reason);
        });
        SendMessageW(window, WM_NULL, 0, 0);
    }

    RecordingMessageBoxes m_boxes;
    ScopedInstallData m_installData{{"LocalMonitoringTimer", "\"1\""}};
    ScopedScenario m_scenario{Scenario({{0, kPrinting}})};
};

// The scrape reduction wait opens the alert over the window, which takes the meter's notices
// while it is open; Resume lets the job go on: the reason is cleared and nothing is cancelled.
TEST_F(JobWaitWindowTest, ScrapeWaitOpensTheAlertAndResumeLetsTheJobGoOn) {
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = FollowJob(run);
    ASSERT_NE(window, nullptr);
    ReportWait(window, 0x100);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = VisibleDialog(kScrapeTitle)) != nullptr; }));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
    EXPECT_EQ(m_meter.GetNoticeWindow(), dialog);
    PostMessageW(dialog, WM_COMMAND, 31310, 0);
    WaitForPassEnd(window);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(m_meter.clearedReasons, (std::vector<DWORD>{0x100}));
    EXPECT_TRUE(m_meter.commands.empty());
    EXPECT_EQ(m_meter.GetNoticeWindow(), window);
}

// The back-side wait opens the double-sided dialog at the window's top-left corner and tells the
// window its handle; while the window is hidden, moving the dialog moves the window. Cancel asks
// the meter to cancel the job and the dialog stays until the meter reports; the reason is then
// left pending (the job is being cancelled) and the window is told the dialog is gone.
TEST_F(JobWaitWindowTest, BackSideWaitOpensTheDoubleSidedDialogAndCancelStopsTheJob) {
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = FollowJob(run);
    ASSERT_NE(window, nullptr);
    ScopedNoticeRecorder notices(window);
    ASSERT_TRUE(notices.Installed());
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    ReportWait(window, 0x4);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = VisibleDialog(kDoubleSidedTitle)) != nullptr; }));
    ASSERT_TRUE(WaitFor([] { return !Notices().empty(); }));
    EXPECT_EQ(Notices()[0].window, window);
    EXPECT_EQ(Notices()[0].dialog, dialog);
    EXPECT_EQ(m_meter.GetNoticeWindow(), dialog);

    RECT dialogRect{};
    GetWindowRect(dialog, &dialogRect);
    const LONG width = dialogRect.right - dialogRect.left;
    const LONG height = dialogRect.bottom - dialogRect.top;
    const LONG maxX = GetSystemMetrics(SM_CXFULLSCREEN) - width;
    const LONG maxY = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION) - height;
    EXPECT_EQ(dialogRect.left, std::max(0L, std::min(windowRect.left, maxX)));
    EXPECT_EQ(dialogRect.top, std::max(0L, std::min(windowRect.top, maxY)));

    ASSERT_FALSE(IsWindowVisible(window)) << "the window hides while the dialog asks";
    SetWindowPos(dialog, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(window, &windowRect);
    EXPECT_EQ(windowRect.left, 40);
    EXPECT_EQ(windowRect.top, 50);

    SendMessageW(dialog, WM_COMMAND, 308, 0);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 308)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 309)));
    ASSERT_EQ(m_meter.commands.size(), 1u);
    EXPECT_EQ(m_meter.commands[0].jobId, kJobId);
    EXPECT_EQ(m_meter.commands[0].reason, 0xFFFF0000u);

    // The job is gone: the meter no longer reports the wait and tells the dialog.
    m_meter.SetWaitReasons(0);
    PostMessageW(dialog, zel::WM_PROGRESSIF_STATUS, 0, 0);
    ASSERT_TRUE(WaitFor([] { return Notices().size() >= 2; }));
    SendMessageW(window, WM_NULL, 0, 0);
    EXPECT_EQ(Notices()[1].window, window);
    EXPECT_EQ(Notices()[1].dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(m_meter.clearedReasons.empty()) << "cancelled: the reason stays with the job";
    EXPECT_EQ(m_meter.GetNoticeWindow(), window);
    EXPECT_TRUE(IsWindowVisible(window));
}

// The front-side wait needs nobody: the dialog ends at once with "go on" without showing itself
// or telling the window, and the reason is cleared.
TEST_F(JobWaitWindowTest, FrontSideWaitGoesOnWithoutAsking) {
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = FollowJob(run);
    ASSERT_NE(window, nullptr);
    ScopedNoticeRecorder notices(window);
    ReportWait(window, 0x2);
    WaitForPassEnd(window);
    EXPECT_EQ(m_meter.clearedReasons, (std::vector<DWORD>{0x2}));
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(FindWindowW(L"#32770", kDoubleSidedTitle), nullptr);
    EXPECT_TRUE(m_meter.commands.empty());
    EXPECT_EQ(m_meter.GetNoticeWindow(), window);
}

}  // namespace
}  // namespace zeltest
