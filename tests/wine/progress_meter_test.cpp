// The print progress meter against the progress interface stand-in (kit/progressif): jobs held
// open in the real spooler, the printer side played from a scenario, the window's notices
// caught by a message-only window of the test and the interface's set calls read from its log.
#include "window/progress_meter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/wine/held_job.h"
#include "tests/wine/kit_fixture.h"
#include "window/status_window_messages.h"

namespace {

using zel::CProgressMeter;
using zel::JobCommand;
using zel::JobProgressRecord;
using zeltest::HeldJob;
using zeltest::ScopedInstallData;
using zeltest::ScopedScenario;

constexpr wchar_t kPrinter[] = L"KAVRO ZJ5000 series";
constexpr wchar_t kPort[] = L"FILE:";
// The status window's mask: every reason but 1, 4 and 256 is acknowledged by the meter.
constexpr DWORD kWindowAutoClear = static_cast<DWORD>(-262);

struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Notice> g_notices;

LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == zel::WM_PROGRESSIF_STATUS || message == zel::WM_PROGRESSIF_WAIT ||
        message == zel::WM_USERJOBINFO) {
        g_notices.push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window in the calling thread, as the status window would be.
HWND MakeNoticeWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NoticeProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZelProgressNotices";
    RegisterClassW(&windowClass);
    return CreateWindowW(L"ZelProgressNotices", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         windowClass.hInstance, nullptr);
}

// Handles the notice window's messages until the condition holds; false after the time limit.
bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs = 8000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (condition()) return true;
        if (GetTickCount() - start > limitMs) return false;
        Sleep(10);
    }
}

DWORD WINAPI RunWork(void* context) {
    auto* work = static_cast<std::function<void()>*>(context);
    (*work)();
    delete work;
    return 0;
}

// Runs work on a thread of its own; false when it has not ended within the limit (it is then
// left running, so a hang shows as a failure and not as a hung test program).
bool EndsWithin(std::function<void()> work, DWORD limitMs) {
    auto* owned = new std::function<void()>(std::move(work));
    HANDLE thread = CreateThread(nullptr, 0, RunWork, owned, 0, nullptr);
    if (thread == nullptr) return false;
    const bool ended = WaitForSingleObject(thread, limitMs) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

class ProgressMeterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        zeltest::EnsureSampleDriver();
        m_log = zeltest::TempFolder() + L"progress-calls-" +
                std::to_wstring(GetCurrentProcessId()) + L".log";
        DeleteFileW(m_log.c_str());
        SetEnvironmentVariableW(L"ZEL_PGI_CALLS", m_log.c_str());
        g_notices.clear();
        m_window = MakeNoticeWindow();
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"ZEL_PGI_CALLS", nullptr);
        SetEnvironmentVariableW(L"ZEL_PGI_REFUSE", nullptr);
        DestroyWindow(m_window);
        DeleteFileW(m_log.c_str());
    }

    // A meter for the sample printer that tells the test's window, at a quick pace.
    void Start(CProgressMeter& meter, DWORD autoClear = kWindowAutoClear) {
        ASSERT_EQ(meter.Initialize(kPrinter, kPort), 1);
        meter.SetNoticeWindow(m_window);
        meter.SetAutoClearMask(autoClear);
        meter.SetPassPeriod(100);
    }

    std::vector<std::string> LogLines(const std::string& prefix = "") const {
        std::istringstream in(zeltest::ReadFileBytes(m_log));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        }
        return lines;
    }
    bool Logged(const std::string& line) const {
        for (const std::string& logged : LogLines()) {
            if (logged == line) return true;
        }
        return false;
    }
    static size_t Count(UINT message, LPARAM lParam) {
        size_t count = 0;
        for (const Notice& notice : g_notices) {
            if (notice.message == message && notice.lParam == lParam) ++count;
        }
        return count;
    }

    std::wstring m_log;
    HWND m_window = nullptr;
};

TEST_F(ProgressMeterTest, FollowsAJobFromTheInterfaceToTheWindow) {
    HeldJob job;
    ASSERT_NE(job.Id(), 0u);
    ScopedScenario scenario(
        "printer KAVRO ZJ5000 series\n"
        "  job " +
        job.Text() +
        " Quarterly report\n"
        "    host 1 length 200 text ABC\n"
        "    paper 1 2 3 Tray|Plain|A4\n"
        "    at 0 sheets 1/3 progress 10/100 remaining 40\n"
        "    at 700 sheets 2/3 progress 60/100 remaining 20\n"
        "    ends 1500\n");
    CProgressMeter meter;
    Start(meter);
    EXPECT_EQ(meter.AddPMJob(job.Id(), 1), 1);
    EXPECT_EQ(meter.AddPMJob(job.Id(), 1), 0);  // listed already

    JobProgressRecord record;
    ASSERT_TRUE(PumpUntil([&] {
        return Count(zel::WM_PROGRESSIF_STATUS, job.Id()) > 0 && meter.GetJobStatus(&record) &&
               record.progressDone == 60;
    }));
    EXPECT_EQ(record.dwJobId, job.Id());
    EXPECT_EQ(record.dwParam, 1u);
    EXPECT_STREQ(record.szDocument, L"Quarterly report");
    EXPECT_STREQ(record.mediaType, L"Plain");
    EXPECT_EQ(record.propertyCodes[2], 3);
    EXPECT_EQ(record.currentSheet, 2u);
    EXPECT_EQ(record.sheetCount, 3u);
    EXPECT_EQ(record.remainingTimeValid, 1u);
    EXPECT_EQ(record.remainingSeconds, 20u);
    EXPECT_EQ(record.hostInfoValid, 1u);
    EXPECT_EQ(record.hostInfo[0], 32);  // the announced 200 bounded by the data there is
    EXPECT_EQ(record.hostInfo[1], 1);
    zel::JobHostInfoBlock host;
    meter.GetJobHostInfo(&host);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(host.bytes + 2)), "ABC");

    // The job ends on the printer side: the record goes, the job leaves the list, the thread
    // ends by itself.
    ASSERT_TRUE(PumpUntil([&] { return meter.GetJobCount() == 0; }));
    EXPECT_FALSE(meter.GetJobStatus(&record));
    EXPECT_TRUE(Logged("KVMA_StartProgress " + job.Text()));
    EXPECT_TRUE(Logged("KVMA_EndProgress " + job.Text()));
    ASSERT_FALSE(LogLines("KVMA_Open").empty());
    EXPECT_EQ(LogLines("KVMA_Open")[0].rfind(
                  "KVMA_Open kvpgi10.dll KAVRO ZJ5000 series FILE: 1 " + job.Text(), 0),
              0u);
    EXPECT_TRUE(EndsWithin([&] { meter.Destroy(); }, 3000));
}

// Reasons the window does not see are acknowledged at once; the ones it sees are acknowledged
// when it clears them, in the meter's order, except 32 and 0x20000.
TEST_F(ProgressMeterTest, AcknowledgesWaitReasonsAsTheWindowClearsThem) {
    struct Case {
        DWORD autoClear;
        const char* waits;
        std::vector<DWORD> seenInOrder;
        std::vector<std::string> acknowledged;  // info 203 values, in order
    };
    const Case cases[] = {
        {kWindowAutoClear, "0x80000006", {0x4}, {"0x80000000", "0x2", "0x4"}},
        // Without a mask: the ink set cannot be read, so 8 goes at once; the window clears the
        // others one by one.
        {0, "0x2002c", {0x20, 0x20000, 0x4}, {"0x8", "0x4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waits);
        HeldJob job;
        ScopedScenario scenario(
            "printer KAVRO ZJ5000 series\n"
            "  job " +
            job.Text() +
            " waits\n"
            "    at 0 sheets 1/1 progress 0/100\n"
            "    wait 0 " +
            std::string(c.waits) +
            "\n"
            "    ends 3000\n");
        DeleteFileW(m_log.c_str());
        g_notices.clear();
        CProgressMeter meter;
        Start(meter, c.autoClear);
        meter.AddPMJob(job.Id(), 1);
        ASSERT_TRUE(PumpUntil([&] { return Count(zel::WM_PROGRESSIF_WAIT, job.Id()) > 0; }));
        // The window handles one reason at a time, as its wait handler does.
        std::vector<DWORD> seen;
        DWORD reason = 0;
        while (meter.GetWaitReason(&reason)) {
            seen.push_back(reason);
            meter.ClearWaitReason(reason);
        }
        EXPECT_EQ(seen, c.seenInOrder);
        ASSERT_TRUE(PumpUntil([&] { return meter.GetJobCount() == 0; }));
        std::vector<std::string> acknowledged;
        for (const std::string& line : LogLines("KVMA_SetJobInfo " + job.Text() + " 203 ")) {
            acknowledged.push_back(
                line.substr(line.rfind("203 ") + 4, line.rfind(' ') - line.rfind("203 ") - 4));
        }
        EXPECT_EQ(acknowledged, c.acknowledged);
        meter.Destroy();
    }
}

TEST_F(ProgressMeterTest, PauseResumeAndDeleteReachTheInterface) {
    HeldJob job;
    ScopedScenario scenario(
        "printer KAVRO ZJ5000 series\n"
        "  job " +
        job.Text() +
        " commands\n"
        "    at 0 sheets 1/9 progress 5/100\n");
    CProgressMeter meter;
    Start(meter);
    meter.AddPMJob(job.Id(), 1);
    JobProgressRecord record;
    ASSERT_TRUE(PumpUntil([&] { return meter.GetJobStatus(&record); }));
    const std::string set = "KVMA_SetJobInfo " + job.Text() + " ";

    meter.SetJobCommand(job.Id(), JobCommand::kPause);
    ASSERT_TRUE(
        PumpUntil([&] { return meter.GetJobStatus(&record) && (record.dwJobStatus & 0x10) != 0; }));
    // Paused already: a second pause sends nothing; a command for another job is dropped.
    meter.SetJobCommand(job.Id(), JobCommand::kPause);
    PumpUntil([] { return false; }, 400);
    meter.SetJobCommand(job.Id() + 1000, JobCommand::kResume);
    PumpUntil([] { return false; }, 400);
    EXPECT_EQ(LogLines(set + "201 ").size(), 1u);

    meter.SetJobCommand(job.Id(), JobCommand::kResume);
    ASSERT_TRUE(
        PumpUntil([&] { return meter.GetJobStatus(&record) && (record.dwJobStatus & 0x10) == 0; }));
    meter.CancelJob(job.Id(), 0x10000);
    ASSERT_TRUE(PumpUntil([&] { return meter.GetJobCount() == 0; }));
    const std::vector<std::string> expected = {set + "201 0x1 1", set + "201 0x2 1",
                                               set + "202 0x10000 1", set + "201 0x3 1"};
    EXPECT_EQ(LogLines(set), expected);
    meter.Destroy();
}

TEST_F(ProgressMeterTest, FallsBackFromTheDriversLibraryToTheDefault) {
    struct Case {
        const char* named;
        const char* servedBy;
        int level;
    };
    const Case cases[] = {
        {"ZJPGI.DLL", "ZJPGI.DLL", 2},
        {"ZJPGIBAD.DLL", "kvpgi10.dll", 1},  // refuses to load
        {"NOSUCH.DLL", "kvpgi10.dll", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ScopedInstallData installData({{"ProgressDllName", "\"" + std::string(c.named) + "\""}});
        HeldJob job;
        ScopedScenario scenario(
            "printer KAVRO ZJ5000 series\n"
            "  job " +
            job.Text() +
            " named\n"
            "    at 0 sheets 1/1 progress 50/100\n"
            "    ends 300\n");
        DeleteFileW(m_log.c_str());
        CProgressMeter meter;
        Start(meter);
        EXPECT_EQ(meter.InterfaceLevel(), 2);
        meter.AddPMJob(job.Id(), 1);
        ASSERT_TRUE(PumpUntil([&] { return meter.GetJobCount() == 0; }));
        ASSERT_FALSE(LogLines("KVMA_Open").empty());
        std::ostringstream opened;
        opened << "KVMA_Open " << c.servedBy << " KAVRO ZJ5000 series FILE: " << c.level << " ";
        EXPECT_EQ(LogLines("KVMA_Open")[0].rfind(opened.str(), 0), 0u) << LogLines("KVMA_Open")[0];
        meter.Destroy();
    }
}

// An interface that cannot be loaded leaves no job listed (the window would otherwise wait for
// them for ever), and the next job is tried again.
TEST_F(ProgressMeterTest, AnInterfaceThatCannotLoadKeepsNoJobListed) {
    SetEnvironmentVariableW(L"ZEL_PGI_REFUSE", L"1");
    CProgressMeter meter;
    Start(meter);
    meter.AddPMJob(101, 1);
    meter.AddPMJob(102, 1);  // listed while the first load is still failing
    EXPECT_EQ(meter.GetJobCount(), 2);
    ASSERT_TRUE(PumpUntil([&] { return meter.GetJobCount() == 0; }, 5000));

    EXPECT_EQ(meter.AddPMJob(103, 1), 1);
    EXPECT_EQ(meter.GetJobCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return meter.GetJobCount() == 0; }, 5000));
    EXPECT_TRUE(EndsWithin([&] { meter.Destroy(); }, 3000));
}

// A listed job the spooler no longer knows (its application finished or deleted it) leaves the
// list; a job the spooler still holds stays, also while the printer side reports no job.
TEST_F(ProgressMeterTest, JobsTheSpoolerNoLongerKnowsExpire) {
    HeldJob kept;
    ScopedScenario scenario("printer KAVRO ZJ5000 series\n");
    CProgressMeter meter;
    Start(meter);
    meter.AddPMJob(kept.Id(), 1);
    {
        HeldJob gone;
        ASSERT_NE(gone.Id(), 0u);
        meter.AddPMJob(gone.Id(), 1);
    }
    ASSERT_TRUE(PumpUntil([&] { return meter.GetJobCount() == 1; }, 5000));
    EXPECT_EQ(meter.GetJobIdAt(0), kept.Id());
    PumpUntil([] { return false; }, 600);  // several passes later
    EXPECT_EQ(meter.GetJobCount(), 1);
    EXPECT_TRUE(EndsWithin([&] { meter.Destroy(); }, 3000));
}

// The process's meter serves one status window after another: once destroyed, it starts afresh.
TEST_F(ProgressMeterTest, ADestroyedMeterServesTheNextWindow) {
    HeldJob first;
    HeldJob second;
    ScopedScenario scenario(
        "printer KAVRO ZJ5000 series\n"
        "  job " +
        first.Text() +
        " first\n"
        "    at 0 sheets 1/1 progress 10/100\n"
        "  job " +
        second.Text() +
        " second\n"
        "    at 0 sheets 1/1 progress 20/100\n");
    CProgressMeter meter;
    Start(meter);
    meter.AddPMJob(first.Id(), 1);
    ASSERT_TRUE(PumpUntil([&] { return Count(zel::WM_PROGRESSIF_STATUS, first.Id()) > 0; }));
    ASSERT_TRUE(EndsWithin([&] { meter.Destroy(); }, 3000));

    Start(meter);
    EXPECT_FALSE(meter.IsProgressEnded());
    EXPECT_EQ(meter.GetJobCount(), 0);  // the earlier window's job is not carried over
    meter.AddPMJob(second.Id(), 1);
    EXPECT_TRUE(PumpUntil([&] { return Count(zel::WM_PROGRESSIF_STATUS, second.Id()) > 0; }));
    EXPECT_TRUE(EndsWithin([&] { meter.Destroy(); }, 3000));
}

// Each meter has its own end: a temporary meter that ends does not stop another one.
TEST_F(ProgressMeterTest, TwoMetersInOneProcessEndApart) {
    HeldJob first;
    HeldJob second;
    ScopedScenario scenario(
        "printer KAVRO ZJ5000 series\n"
        "  job " +
        first.Text() +
        " first\n"
        "    at 0 sheets 1/1 progress 10/100\n"
        "  job " +
        second.Text() +
        " second\n"
        "    at 0 sheets 1/1 progress 20/100\n");
    CProgressMeter temporary;
    Start(temporary);
    temporary.AddPMJob(first.Id(), 0);
    CProgressMeter lasting;
    Start(lasting);
    lasting.AddPMJob(second.Id(), 1);
    ASSERT_TRUE(PumpUntil([&] {
        return Count(zel::WM_PROGRESSIF_STATUS, first.Id()) > 0 &&
               Count(zel::WM_PROGRESSIF_STATUS, second.Id()) > 0;
    }));

    ASSERT_TRUE(EndsWithin([&] { temporary.Destroy(); }, 3000));
    EXPECT_TRUE(temporary.IsProgressEnded());
    EXPECT_FALSE(lasting.IsProgressEnded());
    g_notices.clear();
    EXPECT_TRUE(PumpUntil([&] { return Count(zel::WM_PROGRESSIF_STATUS, second.Id()) > 2; }));
    EXPECT_EQ(Count(zel::WM_PROGRESSIF_STATUS, first.Id()), 0u);
    JobProgressRecord record;
    EXPECT_TRUE(lasting.GetJobStatus(&record));
    EXPECT_EQ(record.progressDone, 20u);
    EXPECT_TRUE(EndsWithin([&] { lasting.Destroy(); }, 3000));
}

// The window's thread stops the meter while the progress thread has news for it: the thread
// never waits for the window, so the stop ends in bounded time.
TEST_F(ProgressMeterTest, StopsWhileTheThreadHasNewsForTheWindow) {
    HeldJob job;
    ScopedScenario scenario(
        "printer KAVRO ZJ5000 series\n"
        "  job " +
        job.Text() +
        " news\n"
        "    at 0 sheets 1/1 progress 10/100\n"
        "    wait 0 0x2000\n");
    auto* meter = new CProgressMeter;  // left behind if the stop hangs
    const bool stopped = EndsWithin(
        [&] {
            // This thread is the window's: it handles no message until the meter has stopped.
            HWND window = MakeNoticeWindow();
            meter->Initialize(kPrinter, kPort);
            meter->SetNoticeWindow(window);
            meter->SetAutoClearMask(kWindowAutoClear);
            meter->SetPassPeriod(100);
            meter->AddPMJob(job.Id(), 1);
            const DWORD start = GetTickCount();
            while (GetTickCount() - start < 5000 && !Logged("KVMA_StartProgress " + job.Text())) {
                Sleep(20);
            }
            Sleep(300);
            meter->Destroy();
            DestroyWindow(window);
        },
        10000);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(Logged("KVMA_StartProgress " + job.Text()));
    delete meter;
}

// Another application's job prints and ours waits behind it: stopping does not wait for it.
TEST_F(ProgressMeterTest, StopsWhileAnotherApplicationsJobPrints) {
    HeldJob job;
    ScopedScenario scenario(
        "printer KAVRO ZJ5000 series\n"
        "  job 999999 someone else's\n"
        "    at 0 sheets 1/50 progress 1/100\n"
        "  job " +
        job.Text() +
        " ours\n"
        "    starts 600000\n");
    auto* meter = new CProgressMeter;  // left behind if the stop hangs
    Start(*meter);
    meter->AddPMJob(job.Id(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !LogLines("KVMA_Open").empty(); }));
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(meter->GetJobCount(), 1);
    EXPECT_EQ(Count(zel::WM_PROGRESSIF_STATUS, 999999), 0u);
    const DWORD start = GetTickCount();
    ASSERT_TRUE(EndsWithin([&] { meter->Destroy(); }, 5000));
    EXPECT_LT(GetTickCount() - start, 2000u);
    delete meter;
}

}  // namespace
