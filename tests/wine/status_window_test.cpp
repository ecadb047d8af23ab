// The status window as a person sees it, driven through its messages while the simulated printer
// answers: it opens, changes layout and closes by the pop-up rules, it hands over to a window
// already open, it refuses what it cannot trust, and PrStartView returns after every way out.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "foundation/program_start.h"
#include "foundation/registry_key.h"
#include "foundation/status_store.h"
#include "status/status_tables.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "tests/wine/held_job.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/status_window_fixture.h"
#include "tests/wine/window_screenshot.h"
#include "window/detail.h"
#include "window/dialog_types.h"
#include "window/progress_meter_instance.h"
#include "window/request_data.h"
#include "window/status_window_messages.h"
#include "window/window_placement.h"

namespace zeltest {
namespace {

class StatusWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        m_keyPath = SamplePrinterKey();
        ASSERT_FALSE(m_keyPath.empty());
        zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, true, KEY_ALL_ACCESS);
        key.DeleteKeyTree(L"Notify");
        zel::RegistryKey notify(HKEY_CURRENT_USER, m_keyPath + L"\\Notify", true, KEY_ALL_ACCESS);
        // Errors (category 12) ask for the window; the ready and printing ones do not.
        notify.SetDword(L"012", 1);
        notify.SetDword(L"001", 0);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, m_keyPath.c_str(), L"PopupPOSX");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, m_keyPath.c_str(), L"PopupPOSY");
        zel::WriteComStatus(m_keyPath, zel::kComStatusTaken);
        zel::SetMessageBoxesForTests(&m_boxes);
        zel::SetProgressMeterForTests(&m_meter);
        zel::SetWatchPeriodForTests(0);
    }
    void TearDown() override {
        zel::SetProgressMeterForTests(nullptr);
        zel::SetMessageBoxesForTests(nullptr);
        zel::SetWatchPeriodForTests(0);
    }

    static zel::JobProgressRecord Job(DWORD jobId, DWORD done, DWORD total) {
        zel::JobProgressRecord record;
        record.dwJobId = jobId;
        record.dwParam = 1;
        wcscpy(record.szDocument, L"Holiday photos.pdf");
        record.currentSheet = 1;
        record.sheetCount = 3;
        record.progressDone = done;
        record.progressTotal = total;
        return record;
    }

    std::wstring m_keyPath;
    RecordingMessageBoxes m_boxes;
    RecordingProgressMeter m_meter;
    // Statuses every second instead of every five.
    ScopedInstallData m_installData{{"LocalMonitoringTimer", "\"1\""}};
};

// A job prints, the paper runs out and is loaded again, the job ends: the window follows the job
// in the progress layout, pops up for the paper, goes back to the progress and closes by itself.
TEST_F(StatusWindowTest, FollowsAJobThroughPaperOutAndClosesAtItsEnd) {
    ScopedScenario scenario(Scenario({{0, kPrinting}, {3000, kPaperOut}, {7000, kPrinting}}));
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    // The block's job went to the progress meter; the window waits hidden.
    ASSERT_TRUE(WaitFor([&] { return m_meter.GetJobCount() == 1; }));
    EXPECT_EQ(m_meter.jobs[0], std::make_pair(DWORD{7}, DWORD{1}));
    // The job is added while the window starts; its first layout follows.
    EXPECT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_HIDEPROGRESS));
    EXPECT_FALSE(IsWindowVisible(window));

    m_meter.SetRecord(Job(7, 30, 100));
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_PROGRESS));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(window) != FALSE; }));
    EXPECT_EQ(ControlText(window, 300), L"Holiday photos.pdf");
    SaveScreenshot(window, L"status-window-printing.png");

    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_POPUP));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(run.StatusNo(), 5);
    EXPECT_EQ(ControlText(window, 384), L"Out of paper");
    EXPECT_TRUE(ControlShown(window, 325));
    SaveScreenshot(window, L"status-window-paper-out.png");
    // An action is offered: the window cannot be closed from its frame.
    const UINT closeState = GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND);
    EXPECT_NE(closeState & MF_GRAYED, 0u);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(run.Done());

    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_PROGRESS));
    // The job ends: shown complete for a moment, then the window closes by itself.
    m_meter.ClearRecord();
    while (m_meter.GetJobCount() > 0) m_meter.RemoveJobAt(0);
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Result(), 0);
    EXPECT_EQ(zel::CurrentStatusWindow(), nullptr);
}

// The library's own progress meter, fed by the progress interface stand-in: the window follows
// the job's pages and progress and closes by itself once the printer has finished the job.
TEST_F(StatusWindowTest, FollowsAJobThroughTheProgressInterface) {
    zel::SetProgressMeterForTests(nullptr);
    HeldJob job(kSamplePrinter, L"Holiday photos.pdf");
    ASSERT_NE(job.Id(), 0u);
    const std::string id = job.Text();
    ScopedScenario scenario(
        Scenario({{0, kPrinting}}, "job " + id +
                                       " Holiday photos.pdf\n"
                                       "  ends 5000\n"
                                       "  at 0 sheets 1/2 progress 20/100 remaining 30 status 0\n"
                                       "  at 2500 sheets 2/2 progress 70/100 remaining 10\n"));
    const std::u16string jobText(id.begin(), id.end());
    WindowRun run(3, RequestBlock(jobText, u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_PROGRESS));
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, 300) == L"Holiday photos.pdf"; }));
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, 301) == L"Page 2 of 2"; }));
    SaveScreenshot(window, L"status-window-progress-interface.png");
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Result(), 0);
}

// A job waits in the queue while the printer is ready: the window keeps watching, hidden, and
// cannot be made visible.
TEST_F(StatusWindowTest, StaysHiddenWhileAJobWaitsOnAReadyPrinter) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    WindowRun run(3, RequestBlock(u"8", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(1));
    Sleep(1500);  // more statuses come and go
    EXPECT_FALSE(run.Done());
    EXPECT_EQ(run.Layout(), zel::ZEL_DLGTYPE_HIDEPROGRESS);
    EXPECT_FALSE(IsWindowVisible(window));
    ShowWindow(window, SW_SHOW);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_FALSE(IsWindowVisible(window));
}

// The tips button in the progress layout folds the tips away and back, and remembers it.
TEST_F(StatusWindowTest, TheTipsButtonFoldsTheTipsAndRemembersIt) {
    ScopedScenario scenario(Scenario({{0, kPrinting}}));
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    m_meter.SetRecord(Job(7, 10, 100));
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_PROGRESS));
    auto height = [&] {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect.bottom - rect.top;
    };
    auto displayTips = [&] {
        zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false, KEY_READ);
        return key.QueryDword(L"DisplayTips", 7);
    };
    const LONG withTips = height();
    SendMessageW(window, WM_COMMAND, 317, 0);
    EXPECT_LT(height(), withTips);
    EXPECT_EQ(displayTips(), 0u);
    SendMessageW(window, WM_COMMAND, 317, 0);
    EXPECT_EQ(height(), withTips);
    EXPECT_EQ(displayTips(), 1u);
}

// Opened by the user: the detail layout, centred, with the status as text; it closes from its
// frame and PrStartView returns.
TEST_F(StatusWindowTest, DetailLayoutShowsTheStatusAndClosesFromItsFrame) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(1));
    EXPECT_EQ(run.Layout(), zel::ZEL_DLGTYPE_DETAIL);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(WaitFor([&] { return ControlText(window, 384) == L"Ready"; }));
    EXPECT_EQ(ControlText(window, 212), L"The printer is ready to print.");
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    EXPECT_EQ(std::wstring(caption), L"KAVRO Status Monitor : KAVRO ZJ5000 series");
    // The frame's height is the stacked bands, the frame and the caption.
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.bottom - rect.top, zel::CurrentStatusWindow()->View().Height());
    // The default button closes: it has the focus and a person reaches it with Enter.
    EXPECT_TRUE(ControlShown(window, IDOK));
    EXPECT_EQ(ControlText(window, IDOK), L"&Close");
    SaveScreenshot(window, L"status-window-detail.png");

    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Result(), 0);
}

// However the window ends, PrStartView returns, and a second window can start afterwards.
TEST_F(StatusWindowTest, PrStartViewReturnsAfterEveryWayTheWindowCloses) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    struct Way {
        const char* what;
        std::function<void(HWND)> close;
    };
    const Way ways[] = {
        {"the Close button", [](HWND w) { PostMessageW(w, WM_COMMAND, IDOK, 0); }},
        {"Enter on the default button",
         [](HWND w) {
             SetForegroundWindow(w);
             PostMessageW(GetDlgItem(w, IDOK), WM_KEYDOWN, VK_RETURN, 0);
         }},
        {"the system going to sleep",
         [](HWND w) { PostMessageW(w, WM_POWERBROADCAST, PBT_APMSUSPEND, 0); }},
        {"the window's close message", [](HWND w) { PostMessageW(w, WM_CLOSE, 0, 0); }},
    };
    for (const Way& way : ways) {
        WindowRun run(2);
        HWND window = run.WaitForWindow();
        ASSERT_NE(window, nullptr) << way.what;
        ASSERT_TRUE(run.WaitForStatus(1)) << way.what;
        way.close(window);
        ASSERT_TRUE(run.WaitForEnd()) << way.what;
        EXPECT_EQ(run.Result(), 0) << way.what;
        EXPECT_FALSE(IsWindow(window)) << way.what;
    }
}

// Another power event changes nothing.
TEST_F(StatusWindowTest, OtherPowerEventsLeaveTheWindowOpen) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(1));
    // The answer is the dialog's message result, read from the send itself: the window's
    // thread may handle other messages before a later read of DWLP_MSGRESULT.
    EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), TRUE);
    EXPECT_FALSE(zel::CurrentStatusWindow()->IsClosing());
}

// The version dialog runs a loop of its own inside the window's: when the window closes while
// the dialog is open, the window's quit reaches its own loop and PrStartView returns.
TEST_F(StatusWindowTest, ClosingWithTheVersionDialogOpenStillReturns) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(1));
    PostMessageW(window, WM_SYSCOMMAND, 912, 0);
    HWND version = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        version = FindWindowW(L"#32770", L"About KAVRO Status Monitor");
        return version != nullptr && IsWindowVisible(version);
    }));
    EXPECT_EQ(GetWindow(version, GW_OWNER), window);
    EXPECT_FALSE(IsWindowEnabled(window));
    SaveScreenshot(version, L"version-dialog.png");
    // The printer's status ends the window meanwhile (here: as if the session ended at once).
    PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.Result(), 0);
    EXPECT_FALSE(IsWindow(version));
}

// The host program in a process of its own, as a second instance for the sample printer: the
// parameter file it is given, the monitor library of this build. Its exit code, or -1.
int RunHostProgram(const std::wstring& parameters) {
    const std::optional<std::wstring> file = zel::WriteParameterFile(parameters);
    if (!file) return -1;
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder = folder.substr(0, folder.rfind(L'\\') + 1);
    SetEnvironmentVariableW(L"ZEL_HOST_MONITOR", (folder + L"zelmon.dll").c_str());
    std::wstring commandLine =
        L"\"" + zelkit::DefaultSampleSourceFolder() + L"ZLRUN.EXE\" /FU \"" + *file + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(L"ZEL_HOST_MONITOR", nullptr);
    if (!started) return -1;
    DWORD exitCode = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, kWaitMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

// A second status window for the printer, in another process, hands its request to the first and
// ends: a print request's job reaches the first window's progress meter, every time (the second
// leaves the first's place in the monitor map alone), and a request for the detail layout leaves
// the detail layout as it is.
TEST_F(StatusWindowTest, ASecondInstanceForwardsToTheFirst) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(1));
    const std::wstring printer = L"/P19 \"KAVRO ZJ5000 series\"\n";
    EXPECT_EQ(RunHostProgram(printer + L"/V \"3\"\n/JOB \"42\"\n/JOBOPT \"1\""), 0);
    ASSERT_TRUE(WaitFor([&] { return m_meter.GetJobCount() == 1; }));
    EXPECT_EQ(m_meter.jobs[0], std::make_pair(DWORD{42}, DWORD{1}));
    EXPECT_EQ(RunHostProgram(printer + L"/V \"3\"\n/JOB \"43\"\n/JOBOPT \"0\""), 0);
    ASSERT_TRUE(WaitFor([&] { return m_meter.GetJobCount() == 2; }));
    EXPECT_EQ(m_meter.jobs[1], std::make_pair(DWORD{43}, DWORD{0}));
    EXPECT_EQ(RunHostProgram(printer + L"/V \"2\""), 0);
    EXPECT_EQ(RunHostProgram(printer + L"/V \"1\""), 0);
    EXPECT_EQ(run.Layout(), zel::ZEL_DLGTYPE_DETAIL);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(run.Done());
}

// The machine's notices about the communication library are shown once per window, owned by it,
// when the printer cannot be reached.
TEST_F(StatusWindowTest, CommunicationNoticesAreShownOncePerWindow) {
    // A printer that offers no status channel.
    ScopedScenario scenario(
        "printer KAVRO ZJ5000 series\n"
        "port FILE:\n"
        "deviceid MFG:KAVRO;CMD:BDC;MDL:ZJ5000;CLS:PRINTER;\n"
        "channel 0x10000005 mode 0x3\n");
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    // The tests' install data sets "RST_FREPLACE" to 1 and "ERR_BDAPIINUSE" to a text, which is
    // not 1.
    ASSERT_TRUE(WaitFor([&] { return !m_boxes.Calls().empty(); }));
    // Further failures (one a second) show nothing more.
    Sleep(2500);
    const std::vector<MessageBoxCall> calls = m_boxes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text,
              L"The printer was replaced. The status monitor now watches the new printer.");
    EXPECT_EQ(calls[0].caption, L"KAVRO Status Monitor");
    EXPECT_EQ(calls[0].owner, window);
    EXPECT_EQ(run.StatusNo(), zel::kStatusCommError);
}

// Print requests from any process are read within what was given: a block whose table lies
// about its place adds no job, and one too short to hold a size is ignored.
TEST_F(StatusWindowTest, UntrustworthyPrintRequestsAddNoJob) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    std::vector<uint8_t> lying = RequestBlock(u"9", u"1");
    lying[4] = 0xF0;  // table offset far past the block
    lying[5] = 0xFF;
    {
        WindowRun run(3, lying);
        // Nothing to follow and the printer ready: the hidden window ends by itself.
        ASSERT_TRUE(run.WaitForEnd());
        EXPECT_EQ(run.Result(), 0);
    }
    {
        std::vector<uint8_t> block = RequestBlock(u"9", u"1");
        WindowRun run(3, block, 3);
        ASSERT_TRUE(run.WaitForEnd());
    }
    EXPECT_TRUE(m_meter.jobs.empty());
    // A block that asks for no dialog (flag byte 8) adds nothing either.
    {
        WindowRun run(3, RequestBlock(u"9", u"1", {8}));
        ASSERT_TRUE(run.WaitForEnd());
    }
    EXPECT_TRUE(m_meter.jobs.empty());
}

// What cannot be shown is refused at once, without a window or a message.
TEST_F(StatusWindowTest, RefusesAnUnknownPrinterAndAMissingResourceLibrary) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    {
        WindowRun run(2, {}, 0, L"", L"No such printer");
        ASSERT_TRUE(run.WaitForEnd(5000));
        EXPECT_EQ(run.Result(), 1);
    }
    {
        WindowRun run(2, {}, 0, L"C:\\nowhere\\NOPE_RES.DLL");
        ASSERT_TRUE(run.WaitForEnd(5000));
        EXPECT_EQ(run.Result(), 1);
    }
    EXPECT_TRUE(m_boxes.Calls().empty());
}

// Opened automatically without a remembered place: the window goes to the fallback place and
// remembers it.
TEST_F(StatusWindowTest, AnOpenedPopupRemembersWhereItWasPut) {
    ScopedScenario scenario(Scenario({{0, kPaperOut}}));
    zel::WriteComStatus(m_keyPath, zel::kComStatusOffline);
    WindowRun run(1);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(5));
    EXPECT_EQ(run.Layout(), zel::ZEL_DLGTYPE_DETAIL);
    zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false, KEY_READ);
    const DWORD x = key.QueryDword(L"PopupPOSX", zel::kUnknownPopupPosition);
    const DWORD y = key.QueryDword(L"PopupPOSY", zel::kUnknownPopupPosition);
    EXPECT_NE(x, zel::kUnknownPopupPosition);
    EXPECT_NE(y, zel::kUnknownPopupPosition);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(static_cast<LONG>(x), rect.left);
    EXPECT_EQ(static_cast<LONG>(y), rect.top);
}

// The watchdog fires while the printer is silent: the window shows that it is searching and,
// although the rules would close it, stays open.
TEST_F(StatusWindowTest, AWatchdogCallNeverClosesTheWindow) {
    ScopedInstallData slow{{"LocalMonitoringTimer", "\"60\""}};
    ScopedScenario scenario(Scenario({{0, kPaperOut}}));
    zel::SetWatchPeriodForTests(300);
    WindowRun run(1);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(5));
    ASSERT_TRUE(run.WaitForStatus(zel::kStatusSearching));
    Sleep(500);
    EXPECT_FALSE(run.Done());
    EXPECT_TRUE(IsWindowVisible(window));
}

// A shutdown that is cancelled leaves the window working; one that goes ahead ends it.
TEST_F(StatusWindowTest, OnlyAnEndingSessionEndsTheWindow) {
    ScopedScenario scenario(Scenario({{0, kReady}}));
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(1));
    SendMessageW(window, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(zel::CurrentStatusWindow()->IsClosing());
    SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(zel::CurrentStatusWindow()->IsClosing());
    PostThreadMessageW(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
    ASSERT_TRUE(run.WaitForEnd());
}

// Before any good status, communication errors are told the way the model asks
// ("EnableGetStatusErr"), not the way an unread setting would.
TEST_F(StatusWindowTest, CommunicationErrorsFollowTheModelFromTheFirstStatus) {
    const std::wstring dataFile = InstalledDriverFolder() + L"\\ZJ5000.INI";
    std::string content = ReadFileBytes(dataFile);
    const size_t section = content.find("[ZJ5000]");
    ASSERT_NE(section, std::string::npos);
    content.insert(content.find('\n', section) + 1, "EnableGetStatusErr=1\r\n");
    ScopedFileContent changed(dataFile, content);
    ScopedScenario scenario(Scenario({{0, kReady}}, "fault BDGetStatus return -1\n"));
    WindowRun run(2);
    ASSERT_NE(run.WaitForWindow(), nullptr);
    EXPECT_TRUE(run.WaitForStatus(zel::kStatusCommErrorReported));
}

}  // namespace
}  // namespace zeltest
