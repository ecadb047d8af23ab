// The wait dialog of the shared printers' monitoring switch on template 111 of the sample
// resource library: started through the kit's bdapiset.exe (installed for the test in a folder
// with a blank) or through ZJAGENT.DLL, closed by their answers, by the time-out or at once when
// nothing starts; and the switch without a template, which shows no window. Draws the dialog, so
// it runs under a virtual X display, and saves a picture of it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"
#include "kit/sampledriver/sample_driver_setup.h"
#include "prefs/wait_dialog.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/window_screenshot.h"

namespace {

using zelkit::kSampleDriverName;
using zelkit::kSamplePrinterName;
using Clock = std::chrono::steady_clock;

// Elapsed steady-clock time in whole milliseconds, used to bound how fast each dialog closed.
long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Reads at most 511 characters; a window with no text, or a null handle, yields an empty string.
std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// The wait dialog run modally on a thread of its own, as the preferences run it.
class WaitDialogRun {
  public:
    // The lambda copies resources and mode, so the thread does not depend on the caller's strings
    // living on. m_done is set only after m_code and m_result, and those two are read only after
    // the thread is joined.
    WaitDialogRun(const std::wstring& resources, int mode) {
        m_thread = std::thread([this, resources, mode] {
            // Set first so Dialog() can enumerate this thread's windows; until then m_threadId is
            // 0 and Dialog() finds nothing.
            m_threadId = GetCurrentThreadId();
            zel::CWaitDlg dialog(kSampleDriverName, kSamplePrinterName, resources, nullptr);
            m_code = dialog.DoModal(mode);
            m_result = dialog.Result();
            m_done = true;
        });
    }
    // Join() leaves the thread unjoinable, and then there is nothing to do. Otherwise the done
    // message ends a dialog still on screen so the join cannot hang on it. If no dialog is
    // visible, the join waits for DoModal to return on its own.
    ~WaitDialogRun() {
        if (!m_thread.joinable()) return;
        if (HWND dialog = Dialog()) PostMessageW(dialog, zel::kBdApiSetupDoneMessage, 0, 0);
        m_thread.join();
    }
    // Polls every 100 ms, up to 100 times (about 10 s), and gives up early once the dialog's
    // thread has finished. Returns nullptr if no visible dialog appeared.
    HWND WaitForDialog() {
        for (int i = 0; i < 100 && !m_done; ++i) {
            if (HWND dialog = Dialog()) return dialog;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }
    INT_PTR Join() {
        m_thread.join();
        return m_code;
    }
    int Result() const { return m_result; }

  private:
    // Looks only among the windows of the dialog's own thread, so a dialog of another thread is
    // never taken.
    HWND Dialog() const {
        HWND found = nullptr;
        if (m_threadId != 0) {
            EnumThreadWindows(m_threadId, zeltest::TakeVisibleDialog,
                              reinterpret_cast<LPARAM>(&found));
        }
        return found;
    }

    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_done{false};
    INT_PTR m_code = 0;
    int m_result = -1;
};

// Each test gets its own copy of bdapiset.exe, its own logs and state files, and a machine
// InstallDir pointing at that copy.
class WaitDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        const std::wstring stem =
            zeltest::TempFolder() + L"zeltest-wait-" + std::to_wstring(GetCurrentProcessId());
        // The folder name holds a blank, so the command line shows whether the program's path is
        // quoted whole.
        m_setupFolder = stem + L" setup";
        CreateDirectoryW(m_setupFolder.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((zelkit::DefaultSampleSourceFolder() + L"bdapiset.exe").c_str(),
                              (m_setupFolder + L"\\bdapiset.exe").c_str(), FALSE));
        m_setupLog = stem + L".setup.log";
        m_agentState = stem + L".agent.state";
        m_agentCalls = stem + L".agent.calls";
        for (const std::wstring& file : {m_setupLog, m_agentState, m_agentCalls}) {
            DeleteFileW(file.c_str());
        }
        SetEnvironmentVariableW(L"ZEL_BDAPISET_LOG", m_setupLog.c_str());
        SetEnvironmentVariableW(L"ZEL_AGENT_STATE", m_agentState.c_str());
        SetEnvironmentVariableW(L"ZEL_AGENT_CALLS", m_agentCalls.c_str());

        zel::RegistryKey info(HKEY_LOCAL_MACHINE, zel::layout::kBdApiInfoKey, true);
        ASSERT_TRUE(info.IsOpen());
        // Kept so TearDown can put back the value that was there before the test.
        m_previousInstallDir = info.QueryString(L"InstallDir", L"");
        ASSERT_TRUE(info.SetString(L"InstallDir", m_setupFolder));
        m_resources = zelkit::DefaultSampleSourceFolder() + L"ZJRES_EN.DLL";
    }
    void TearDown() override {
        // Puts the time-out back to 0 so a short time-out set by one test does not carry over to
        // the next.
        zel::SetWaitDialogTimeoutForTests(0);
        {
            zel::RegistryKey info(HKEY_LOCAL_MACHINE, zel::layout::kBdApiInfoKey, true);
            // An empty saved value is restored by deleting InstallDir rather than writing an empty
            // string.
            if (m_previousInstallDir.empty()) {
                RegDeleteValueW(info.Handle(), L"InstallDir");
            } else {
                info.SetString(L"InstallDir", m_previousInstallDir);
            }
        }
        for (const wchar_t* name :
             {L"ZEL_BDAPISET_LOG", L"ZEL_BDAPISET_MODE", L"ZEL_AGENT_STATE", L"ZEL_AGENT_CALLS"}) {
            SetEnvironmentVariableW(name, nullptr);
        }
        // The program may still be writing its log.
        for (int i = 0; i < 20 && !DeleteFileW(m_setupLog.c_str()) &&
                        GetFileAttributesW(m_setupLog.c_str()) != INVALID_FILE_ATTRIBUTES;
             ++i) {
            // Retries up to 20 times, 100 ms apart, while the file still exists and cannot yet be
            // deleted.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        DeleteFileW(m_agentState.c_str());
        DeleteFileW(m_agentCalls.c_str());
        DeleteFileW((m_setupFolder + L"\\bdapiset.exe").c_str());
        RemoveDirectoryW(m_setupFolder.c_str());
    }

    // The setup program's log once it holds a whole block (or what it holds after 10 s).
    std::string WaitForSetupLog() const {
        // A block of the log ends in a blank line, so "\n\n" marks that at least one whole block
        // has been written. The loop polls up to 100 times, 100 ms apart.
        std::string log;
        for (int i = 0; i < 100; ++i) {
            log = zeltest::ReadFileBytes(m_setupLog);
            if (log.find("\n\n") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return log;
    }

    // The window handle goes in as lowercase hex with no prefix. A handle 0x1a2b becomes
    // "/Ret=WM:1a2b;40a", and a null handle becomes "/Ret=WM:0;40a". The two blanks before /Agt
    // and the closing blank line are matched literally.
    std::string ExpectedCommandLine(HWND window, const char* agent) const {
        char handle[32] = {};
        std::snprintf(handle, sizeof(handle), "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
        return "command line: \"" + zel::ToUtf8(m_setupFolder) +
               "\\bdapiset.exe\" /Act=Ch /BDP=A:NC /Ret=WM:" + handle + ";40a  /Agt=" + agent +
               "\narguments: ok\n\n";
    }

    std::wstring m_setupFolder;
    std::wstring m_setupLog;
    std::wstring m_agentState;
    std::wstring m_agentCalls;
    std::wstring m_previousInstallDir;
    std::wstring m_resources;
};

TEST_F(WaitDialog, ShowsItsTextsStartsTheSetupProgramAndClosesOnItsAnswer) {
    // The silent setup program does not answer, so the dialog stays up until the test posts the
    // done message.
    SetEnvironmentVariableW(L"ZEL_BDAPISET_MODE", L"silent");
    WaitDialogRun run(m_resources, 1);
    const HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(dialog), L"Monitoring Preferences");
    EXPECT_EQ(WindowText(GetDlgItem(dialog, 222)),
              L"Changing the settings for shared printers. Please wait...");
    // GetMenuState returns -1 when the item is missing, so that is ruled out first, and then the
    // grayed flag is tested.
    const UINT close = GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
    EXPECT_NE(close, static_cast<UINT>(-1));
    EXPECT_TRUE(close & MF_GRAYED) << "the close command is disabled while the switch runs";
    EXPECT_FALSE(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_MINIMIZEBOX);

    // Mode 1 gives /Agt=On here; mode 0 gives /Agt=Off in the next test.
    EXPECT_EQ(WaitForSetupLog(), ExpectedCommandLine(dialog, "On"))
        << "the program's path is quoted whole, blank and all, and told the dialog's window";

    SetForegroundWindow(dialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const zeltest::WindowPicture picture = zeltest::CaptureWindow(dialog);
    ASSERT_FALSE(picture.pixels.empty());
    EXPECT_TRUE(zeltest::WritePng(zeltest::ScreenshotFolder() + L"wait-dialog.png", picture));

    // Escape does not end the wait.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    // Gives the dialog time to handle the cancel before its window is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(IsWindow(dialog));

    const auto start = Clock::now();
    // Posting the done message stands for the setup program's answer; the dialog must close with
    // IDOK well inside 2 s.
    PostMessageW(dialog, zel::kBdApiSetupDoneMessage, 0, 0);
    EXPECT_EQ(run.Join(), IDOK);
    EXPECT_LT(MillisecondsSince(start), 2000);
    EXPECT_EQ(run.Result(), 1);
}

TEST_F(WaitDialog, ClosesWhenTheSetupProgramPostsItsMessage) {
    // Runs modally on the test thread itself; the non-silent setup program's own message is what
    // closes it.
    zel::CWaitDlg dialog(kSampleDriverName, kSamplePrinterName, m_resources, nullptr);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_FALSE(dialog.IsAgentBound());
    const auto start = Clock::now();
    EXPECT_EQ(dialog.DoModal(0), IDOK);
    EXPECT_LT(MillisecondsSince(start), 8000) << "closed by the answer, not the time-out";
    EXPECT_EQ(dialog.Result(), 1);
    const std::string log = WaitForSetupLog();
    EXPECT_NE(log.find(";40a  /Agt=Off\narguments: ok\n"), std::string::npos) << log;
}

TEST_F(WaitDialog, ClosesAfterTheTimeOutWhenNothingAnswers) {
    SetEnvironmentVariableW(L"ZEL_BDAPISET_MODE", L"silent");
    // With the program silent, only the 500 ms time-out can end the wait. That shows as IDCANCEL,
    // with at least 500 ms elapsed.
    zel::SetWaitDialogTimeoutForTests(500);
    zel::CWaitDlg dialog(kSampleDriverName, kSamplePrinterName, m_resources, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(dialog.DoModal(1), IDCANCEL);
    EXPECT_GE(MillisecondsSince(start), 500);
    EXPECT_LT(MillisecondsSince(start), 5000);
    EXPECT_EQ(dialog.Result(), 1) << "the switch was started all the same";
    EXPECT_NE(WaitForSetupLog().find("arguments: ok"), std::string::npos);
}

TEST_F(WaitDialog, ClosesAtOnceWhenNothingStarts) {
    {
        zel::RegistryKey info(HKEY_LOCAL_MACHINE, zel::layout::kBdApiInfoKey, true);
        // Without InstallDir there is no program to start, so the dialog ends with IDABORT and
        // result 0 instead of waiting.
        RegDeleteValueW(info.Handle(), L"InstallDir");
    }
    zel::CWaitDlg dialog(kSampleDriverName, kSamplePrinterName, m_resources, nullptr);
    auto start = Clock::now();
    EXPECT_EQ(dialog.DoModal(1), IDABORT);
    EXPECT_LT(MillisecondsSince(start), 3000);
    EXPECT_EQ(dialog.Result(), 0);

    // A mode other than on or off starts no program either.
    zel::RegistryKey(HKEY_LOCAL_MACHINE, zel::layout::kBdApiInfoKey, true)
        .SetString(L"InstallDir", m_setupFolder);
    start = Clock::now();
    EXPECT_EQ(dialog.DoModal(2), IDABORT);
    EXPECT_LT(MillisecondsSince(start), 3000);
    EXPECT_EQ(dialog.Result(), 0);
    // Gives any program that had started time to write, so an empty log shows nothing was started.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(zeltest::ReadFileBytes(m_setupLog), "");
}

TEST_F(WaitDialog, TheAgentSwitchesWhenTheDriverNamesIt) {
    const std::string library =
        "\"" + zel::ToUtf8(zelkit::DefaultSampleSourceFolder() + L"ZJAGENT.DLL") + "\"";
    // The install data names the agent library, which takes the switch over from the setup
    // program.
    zeltest::ScopedInstallData data({{"SAgentType", "1"}, {"SAgentControlDll", library}});
    {
        zel::CWaitDlg dialog(kSampleDriverName, kSamplePrinterName, m_resources, nullptr);
        ASSERT_TRUE(dialog.IsAgentBound());
        EXPECT_EQ(dialog.DoModal(1), IDOK);
        EXPECT_EQ(dialog.Result(), 1);
    }
    EXPECT_EQ(zeltest::ReadFileBytes(m_agentState), "1") << "installed and started";
    const std::string calls = zeltest::ReadFileBytes(m_agentCalls);
    // No call in the agent's log carries this thread's id, so the agent's work ran on another
    // thread while the dialog was open.
    EXPECT_EQ(calls.find("\t" + std::to_string(GetCurrentThreadId()) + "\t"), std::string::npos)
        << "the agent worked beside the dialog's thread: " << calls;
    {
        zel::CWaitDlg dialog(kSampleDriverName, kSamplePrinterName, m_resources, nullptr);
        // Mode 0 through the agent removes its state file, and the setup program again is not run.
        EXPECT_EQ(dialog.DoModal(0), IDOK);
    }
    EXPECT_EQ(GetFileAttributesW(m_agentState.c_str()), INVALID_FILE_ATTRIBUTES) << "removed";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(zeltest::ReadFileBytes(m_setupLog), "") << "the setup program was not started";
}

TEST_F(WaitDialog, AnAgentLibraryLackingAnEntryLeavesTheSwitchToTheSetupProgram) {
    const std::string library =
        "\"" + zel::ToUtf8(zelkit::DefaultSampleSourceFolder() + L"ZJAGENTBAD.DLL") + "\"";
    zeltest::ScopedInstallData data({{"SAgentType", "1"}, {"SAgentControlDll", library}});
    zel::CWaitDlg dialog(kSampleDriverName, kSamplePrinterName, m_resources, nullptr);
    // The library loads but lacks an entry, so no agent is bound; the switch goes to bdapiset.exe
    // with /Agt=On and the agent's log stays empty.
    EXPECT_FALSE(dialog.IsAgentBound());
    EXPECT_EQ(dialog.DoModal(1), IDOK);
    EXPECT_NE(WaitForSetupLog().find("/Agt=On\narguments: ok"), std::string::npos);
    EXPECT_EQ(zeltest::ReadFileBytes(m_agentCalls), "");
}

// Counts the windows this thread creates.
std::atomic<int> g_windowsCreated{0};
// The hook is installed for the test thread only, so only windows created on that thread are
// counted. The chain is always passed on.
LRESULT CALLBACK CountCreations(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) ++g_windowsCreated;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WaitDialog, WithoutTheTemplateTheSwitchStartsWithoutAWindow) {
    const std::wstring noTemplate = zelkit::DefaultSampleSourceFolder() + L"ZJBMP.DLL";
    // ZJBMP.DLL has no template 111, so the switch must run without the wait dialog.
    ASSERT_FALSE(
        zel::CWaitDlg(kSampleDriverName, kSamplePrinterName, noTemplate, nullptr).HasTemplate());
    HHOOK hook = SetWindowsHookExW(WH_CBT, CountCreations, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    g_windowsCreated = 0;
    // A library without the template and an empty resource path both start the program. No window
    // is created, so the program is told a null window, and the expected lines carry "WM:0".
    EXPECT_TRUE(zel::SwitchSharedMonitoring(kSampleDriverName, kSamplePrinterName, noTemplate,
                                            nullptr, true));
    EXPECT_TRUE(
        zel::SwitchSharedMonitoring(kSampleDriverName, kSamplePrinterName, L"", nullptr, false));
    EXPECT_EQ(g_windowsCreated, 0);
    std::string log;
    // Polls up to 10 s until both the On and the Off starts appear in the log, since the two
    // programs may finish in either order.
    for (int i = 0; i < 100; ++i) {
        log = zeltest::ReadFileBytes(m_setupLog);
        if (log.find("/Agt=On") != std::string::npos && log.find("/Agt=Off") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(log.find(ExpectedCommandLine(nullptr, "On")), std::string::npos) << log;
    EXPECT_NE(log.find(ExpectedCommandLine(nullptr, "Off")), std::string::npos) << log;

    // The agent's operation runs at once on this thread and counts as not started.
    const std::string library =
        "\"" + zel::ToUtf8(zelkit::DefaultSampleSourceFolder() + L"ZJAGENT.DLL") + "\"";
    zeltest::ScopedInstallData data({{"SAgentType", "1"}, {"SAgentControlDll", library}});
    // With the agent bound and no template, the call returns false even though the agent's state
    // file shows it started. The agent's log records the call on this thread, with 0 at the end of
    // the line.
    EXPECT_FALSE(zel::SwitchSharedMonitoring(kSampleDriverName, kSamplePrinterName, noTemplate,
                                             nullptr, true));
    EXPECT_EQ(zeltest::ReadFileBytes(m_agentState), "1");
    EXPECT_NE(zeltest::ReadFileBytes(m_agentCalls)
                  .find("StartSAgent\tKAVRO ZJ5000 series\t1\t" +
                        std::to_string(GetCurrentThreadId()) + "\t0\n"),
              std::string::npos);
    EXPECT_EQ(g_windowsCreated, 0);
    UnhookWindowsHookEx(hook);
}

}  // namespace
