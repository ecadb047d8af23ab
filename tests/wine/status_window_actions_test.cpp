// The status window's actions, driven through its buttons while the simulated printer answers:
// what reaches the printer (its call log), the progress meter, the spooler, the utility library,
// the host program, the shell and the sound player.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/printer_queue.h"
#include "foundation/registry_key.h"
#include "foundation/status_store.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/recording_seams.h"
#include "tests/wine/sim_call_log.h"
#include "tests/wine/status_window_fixture.h"
#include "window/detail.h"
#include "window/dialog_types.h"
#include "window/ink_supply_launchers.h"
#include "window/job_wait_dialogs.h"
#include "window/progress_meter_instance.h"
#include "window/status_window_messages.h"

namespace zeltest {
namespace {

// Replies as the printer sends them, for the stored-status route of a printing job.
const char kPaperOutBytes[] = "@BDC ST\r\nST:00;ER:06;IQ:47243811;\r\n\x0C";
const char kPaperJamBytes[] = "@BDC ST\r\nST:00;ER:04;IQ:47243811;\r\n\x0C";

// The commands the printer read, as lowercase hex, in the order sent.
std::vector<std::string> SentCommands(const ScopedSimCallLog& log) {
    std::vector<std::string> sent;
    for (const std::vector<std::string>& call : log.Calls()) {
        if (call.size() >= 5 && call[0] == "BDSend") sent.push_back(call[4]);
    }
    return sent;
}

size_t CountStartingWith(const std::vector<std::string>& commands, const std::string& prefix) {
    size_t count = 0;
    for (const std::string& command : commands) {
        if (command.compare(0, prefix.size(), prefix) == 0) ++count;
    }
    return count;
}

// While it lives, the printer counts as printing: the status window reads the statuses the
// monitoring exports store instead of asking the printer itself.
class ScopedPrintingMap {
  public:
    ScopedPrintingMap()
        : m_map(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                   (std::wstring(L"ZLMS_") + kSamplePrinter).c_str())) {}
    ~ScopedPrintingMap() {
        if (m_map != nullptr) CloseHandle(m_map);
    }
    ScopedPrintingMap(const ScopedPrintingMap&) = delete;
    ScopedPrintingMap& operator=(const ScopedPrintingMap&) = delete;

  private:
    HANDLE m_map;
};

class StatusWindowActionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        m_keyPath = SamplePrinterKey();
        ASSERT_FALSE(m_keyPath.empty());
        zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, true, KEY_ALL_ACCESS);
        key.DeleteKeyTree(L"Notify");
        key.SetDword(L"SoundNotifyEnable", 1);
        zel::RegistryKey notify(HKEY_CURRENT_USER, m_keyPath + L"\\Notify", true, KEY_ALL_ACCESS);
        notify.SetDword(L"012", 1);
        notify.SetDword(L"001", 0);
        zel::WriteComStatus(m_keyPath, zel::kComStatusTaken);
        zel::SetMessageBoxesForTests(&m_boxes);
        zel::SetProgressMeterForTests(&m_meter);
    }
    void TearDown() override {
        zel::SetProgressMeterForTests(nullptr);
        zel::SetMessageBoxesForTests(nullptr);
    }

    static zel::JobProgressRecord Job(DWORD jobId) {
        zel::JobProgressRecord record;
        record.dwJobId = jobId;
        record.dwParam = 1;
        wcscpy(record.szDocument, L"Photo");
        record.progressDone = 30;
        record.progressTotal = 100;
        return record;
    }
    static zel::JobProgressRecord JobWithHostInfo(DWORD jobId) {
        zel::JobProgressRecord record = Job(jobId);
        record.hostInfo[0] = 5;  // length
        record.hostInfo[1] = 1;  // type: the job name's first bytes
        memcpy(record.hostInfo + 2, "Photo", 5);
        record.hostInfoValid = 1;
        return record;
    }

    void StoreStatus(const char* reply, size_t length) {
        const DWORD fresh = zel::kComStatusFresh;
        ASSERT_TRUE(zel::StoreStatusReply(m_keyPath, reinterpret_cast<const BYTE*>(reply),
                                          static_cast<DWORD>(length), 0x10000005, &fresh));
    }

    std::wstring m_keyPath;
    RecordingMessageBoxes m_boxes;
    RecordingProgressMeter m_meter;
    ScopedInstallData m_installData{{"LocalMonitoringTimer", "\"1\""}};
};

// Out of paper while printing: the sub button asks the printer to go on ("pe"), both buttons
// wait for its answer; the main button resets the printer ("rs") and cancels the job.
TEST_F(StatusWindowActionsTest, PaperOutButtonsSendTheirCommandsAndWaitForTheAnswer) {
    ScopedSimCallLog log;
    ScopedScenario scenario(Scenario({{0, kPrinting}, {1500, kPaperOut}},
                                     "reply pe text pe:01:OK;\nreply rs text rs:01:OK;\n"));
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    m_meter.SetRecord(Job(7));
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_POPUP));
    ASSERT_TRUE(WaitFor([&] { return ControlEnabled(window, 325); }));
    EXPECT_EQ(ControlText(window, 325), L"&Resume");

    SendMessageW(window, WM_COMMAND, 325, 0);
    EXPECT_FALSE(ControlEnabled(window, IDOK));
    EXPECT_FALSE(ControlEnabled(window, 325));
    ASSERT_TRUE(WaitFor([&] { return CountStartingWith(SentCommands(log), "7065010001") == 1; }));
    // The printer's "pe:01:" gives the buttons back.
    EXPECT_TRUE(
        WaitFor([&] { return ControlEnabled(window, 325) && ControlEnabled(window, IDOK); }));

    SendMessageW(window, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return CountStartingWith(SentCommands(log), "7273010001") == 1; }));
    ASSERT_FALSE(m_meter.commands.empty());
    EXPECT_EQ(m_meter.commands.back().jobId, 7u);
    EXPECT_EQ(m_meter.commands.back().command, static_cast<DWORD>(zel::JobCommand::kDelete));
    EXPECT_EQ(m_meter.commands.back().reason, 0x10000u);
}

// Stop in the progress layout: no reset without the job's host information; with it the "rj"
// reset carries the job and its name, and a busy printer gets it again, three resets at most.
TEST_F(StatusWindowActionsTest, TheJobResetNeedsHostInformationAndIsRetriedWhileBusy) {
    ScopedSimCallLog log;
    ScopedScenario scenario(Scenario({{0, kPrinting}},
                                     "reply rj text rj:BUSY;\nreply rj text rj:NA;\n"
                                     "reply rj text rj:BUSY;\nreply rj text rj:OK;\n"));
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    m_meter.SetRecord(Job(7));
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_PROGRESS));
    // The status channel and the three command channels are open.
    ASSERT_TRUE(WaitFor([&] { return log.OpenHandles().size() >= 4; }));
    Sleep(200);

    SendMessageW(window, WM_COMMAND, 308, 0);
    EXPECT_FALSE(ControlEnabled(window, 308));
    ASSERT_EQ(m_meter.commands.size(), 1u);  // the job is cancelled all the same
    Sleep(1500);
    EXPECT_EQ(CountStartingWith(SentCommands(log), "726a"), 0u);

    m_meter.SetRecord(JobWithHostInfo(7));
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    Sleep(300);
    SendMessageW(window, WM_COMMAND, 308, 0);
    ASSERT_TRUE(WaitFor([&] { return CountStartingWith(SentCommands(log), "726a") == 3; }));
    // "rj", 5 + 6, 0, 0, type 1, job 7 (low byte first), "Photo".
    for (const std::string& command : SentCommands(log)) {
        if (command.compare(0, 4, "726a") != 0) continue;
        EXPECT_EQ(command,
                  "726a0b00000107000000"
                  "50686f746f");
        break;
    }
    Sleep(1500);
    EXPECT_EQ(CountStartingWith(SentCommands(log), "726a"), 3u) << "no fourth reset";
    EXPECT_EQ(zel::CurrentStatusWindow()->ResetRetryCount(), 3);
}

// The spooler as the offline cancel sees it: the jobs it lists first, and which it cancels.
class SpoolerStandIn : public FakePrinterQueue {
  public:
    std::optional<std::vector<zel::QueuedJob>> ListFirstJobs(const std::wstring&,
                                                             DWORD count) override {
        ++listings;
        std::vector<zel::QueuedJob> first;
        for (DWORD id : queued) {
            if (first.size() == count) break;
            first.push_back({id, L"letter", L"RAW", 0});
        }
        return first;
    }
    bool CancelJob(const std::wstring&, DWORD jobId) override {
        cancelAsked.push_back(jobId);
        if (jobId == refused) return false;
        queued.erase(std::remove(queued.begin(), queued.end(), jobId), queued.end());
        return true;
    }
    std::vector<DWORD> queued;
    DWORD refused = 0;
    std::vector<DWORD> cancelAsked;
    int listings = 0;
};

// The offline cancel deletes from the spooler the listed jobs it holds; a job the spooler will
// not cancel, or does not list, stays listed, and the passes end instead of repeating for ever.
TEST_F(StatusWindowActionsTest, OfflineCancelDeletesTheSpoolersJobsAndEnds) {
    SpoolerStandIn spooler;
    spooler.jobQueued = true;
    spooler.queued = {21, 22, 23};
    spooler.refused = 22;
    ScopedPrintingMap printing;
    zel::WriteComStatus(m_keyPath, zel::kComStatusOffline);
    ScopedScenario scenario(Scenario({{0, kReady}}));
    WindowRun run(3, RequestBlock(u"21", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    m_meter.SetRecord(Job(21));
    m_meter.AddPMJob(22, 1);
    m_meter.AddPMJob(999, 1);
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(run.WaitForStatus(59));
    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_POPUP));
    ASSERT_TRUE(WaitFor([&] { return ControlText(window, 325) == L"&Delete Waiting Jobs"; }));
    ASSERT_EQ(m_meter.GetJobCount(), 3);

    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutW(window, WM_COMMAND, 325, 0, SMTO_NORMAL, 10000, &answer), 0)
        << "the offline cancel did not end";
    EXPECT_EQ(spooler.cancelAsked, (std::vector<DWORD>{21, 22}));
    EXPECT_EQ(spooler.queued, (std::vector<DWORD>{22, 23}));
    ASSERT_EQ(m_meter.GetJobCount(), 2);
    EXPECT_EQ(m_meter.GetJobIdAt(0), 22u) << "refused by the spooler: still listed";
    EXPECT_EQ(m_meter.GetJobIdAt(1), 999u);
    EXPECT_TRUE(ControlEnabled(window, 325));
}

// While a job prints a status plays its sound from the model's sound library once, not again
// while it repeats; the next status plays its own; with sounds switched off nothing plays.
TEST_F(StatusWindowActionsTest, StatusSoundsPlayOncePerStatusFromTheSoundLibrary) {
    RecordingSoundPlayer sounds;
    ScopedPrintingMap printing;
    ScopedScenario scenario(Scenario({{0, kReady}}));
    StoreStatus(kPaperOutBytes, sizeof(kPaperOutBytes) - 1);
    {
        WindowRun run(2);
        HWND window = run.WaitForWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(run.WaitForStatus(5));
        ASSERT_TRUE(WaitFor([&] { return sounds.Played().size() == 1; }));
        EXPECT_EQ(sounds.Played()[0].resourceNumber, 16001u);
        // From the sound library, loaded as data: not the resource library.
        EXPECT_NE(sounds.Played()[0].module, GetModuleHandleW(L"ZJRES_EN.DLL"));

        StoreStatus(kPaperOutBytes, sizeof(kPaperOutBytes) - 1);
        ASSERT_TRUE(WaitFor([&] {
            DWORD value = 0;
            return zel::ReadComStatus(m_keyPath, &value) && value == zel::kComStatusTaken;
        }));
        Sleep(500);
        EXPECT_EQ(sounds.Played().size(), 1u);
        StoreStatus(kPaperJamBytes, sizeof(kPaperJamBytes) - 1);
        ASSERT_TRUE(run.WaitForStatus(6));
        ASSERT_TRUE(WaitFor([&] { return sounds.Played().size() == 2; }));
        EXPECT_EQ(sounds.Played()[1].resourceNumber, 16003u);
    }
    EXPECT_GE(sounds.StopCount(), 1) << "a sound playing is stopped when the window ends";

    zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false, KEY_ALL_ACCESS);
    key.SetDword(L"SoundNotifyEnable", 0);
    StoreStatus(kPaperOutBytes, sizeof(kPaperOutBytes) - 1);
    WindowRun quiet(2);
    ASSERT_NE(quiet.WaitForWindow(), nullptr);
    ASSERT_TRUE(quiet.WaitForStatus(5));
    Sleep(500);
    EXPECT_EQ(sounds.Played().size(), 2u);
}

// The troubleshooting button runs what the status names: the driver's ink replacement utility
// for an empty ink (with the four names), the help text dialog for a paper jam; the button is
// unavailable while the dialog is open, and the window keeps its statuses coming afterwards.
TEST_F(StatusWindowActionsTest, TroubleshootingRunsTheUtilityOrShowsTheHelpText) {
    const std::wstring utilityLog = TempFolder() + L"zel-utility-calls.txt";
    DeleteFileW(utilityLog.c_str());
    SetEnvironmentVariableW(L"ZEL_UT_CALLS", utilityLog.c_str());
    ScopedScenario scenario(Scenario({{0, "@BDC ST\\r\\nST:00;ER:05;IQ:001E1E28;\\r\\n\\x0C"},
                                      {4000, "@BDC ST\\r\\nST:00;ER:04;IQ:47243811;\\r\\n\\x0C"}}));
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(2));
    ASSERT_TRUE(WaitFor([&] { return ControlShown(window, 215); }));
    SendMessageW(window, WM_COMMAND, 215, 0);
    EXPECT_EQ(ReadFileBytes(utilityLog),
              "UtInkReplacementW\tKAVRO ZJ5000 series\tKAVRO ZJ5000 series\tFILE:\tZJ5000\n");
    SetEnvironmentVariableW(L"ZEL_UT_CALLS", nullptr);

    ASSERT_TRUE(run.WaitForStatus(6));
    PostMessageW(window, WM_COMMAND, 215, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = FindWindowW(L"#32770", L"Troubleshooting");
        return dialog != nullptr && IsWindowVisible(dialog);
    }));
    EXPECT_NE(ControlText(dialog, 1031).find(L"jammed paper"), std::wstring::npos);
    EXPECT_FALSE(ControlEnabled(window, 215));
    SaveScreenshot(dialog, L"troubleshooting-help.png");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
    EXPECT_TRUE(WaitFor([&] { return ControlEnabled(window, 215); }));
    EXPECT_EQ(run.StatusNo(), 6);
}

// While a job prints, help opens the tip's topic in the driver's help file, the service call notice
// shows the text the driver left for the printer, and the print queue is asked of the host program
// with the printer, its driver and model and this window.
TEST_F(StatusWindowActionsTest, HelpServiceCallAndPrintQueueGoWhereTheyShould) {
    RecordingShellActions shell;
    const std::wstring hostLog = TempFolder() + L"zel-host-queue.txt";
    DeleteFileW(hostLog.c_str());
    SetEnvironmentVariableW(L"ZEL_HOST_LOG", hostLog.c_str());
    zel::RegistryKey data(HKEY_CURRENT_USER, L"Software\\KAVRO\\ZEL3\\ZELData", true,
                          KEY_ALL_ACCESS);
    data.SetString(kSamplePrinter, L"E-041: Call the service centre.");
    ScopedScenario scenario(Scenario({{0, kPrinting}}));
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    m_meter.SetRecord(Job(7));
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_PROGRESS));  // where the tips are

    SendMessageW(window, WM_COMMAND, 91, 0);
    const std::vector<MessageBoxCall> boxes = m_boxes.Calls();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, L"E-041: Call the service centre.");
    EXPECT_EQ(boxes.back().caption, L"Service Call Error!");
    EXPECT_EQ(boxes.back().type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\KAVRO\\ZEL3\\ZELData", kSamplePrinter);

    SendMessageW(window, WM_COMMAND, 320, 0);
    const std::vector<ShellCall> calls = shell.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ShellCall::Kind::kHtmlHelp);
    EXPECT_NE(calls[0].target.find(L"ZJ5000.CHM"), std::wstring::npos) << calls[0].target.c_str();
    EXPECT_EQ(calls[0].command, 0x000Fu);
    const std::vector<ULONG_PTR> contexts = {0x101, 0x102, 0x103, 0x201};
    EXPECT_NE(std::find(contexts.begin(), contexts.end(), calls[0].data), contexts.end());

    SendMessageW(window, WM_COMMAND, 410, 0);
    std::string log;
    ASSERT_TRUE(WaitFor([&] {
        log = ReadFileBytes(hostLog);
        return log.find("print queue") != std::string::npos;
    }));
    SetEnvironmentVariableW(L"ZEL_HOST_LOG", nullptr);
    EXPECT_NE(log.find("/P19 \"KAVRO ZJ5000 series\""), std::string::npos) << log;
    EXPECT_NE(log.find("/M6 \"ZJ5000\""), std::string::npos) << log;
    EXPECT_NE(log.find("/HWND \"" + std::to_string(reinterpret_cast<uintptr_t>(window)) + "\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("/SPL"), std::string::npos) << log;
}

// The dialogs a job waits on, answering as told and recording what they were asked.
class RecordingWaitDialogs : public zel::JobWaitDialogs {
  public:
    RecordingWaitDialogs() { zel::SetJobWaitDialogsForTests(this); }
    ~RecordingWaitDialogs() override { zel::SetJobWaitDialogsForTests(nullptr); }
    int RunCartridgeCheck(const zel::JobWaitRequest& request) override {
        return Answer("check", request, checkAnswer);
    }
    int RunDoubleSided(const zel::JobWaitRequest& request) override {
        return Answer("double-sided", request, doubleSidedAnswer);
    }
    int RunScrapeReduction(const zel::JobWaitRequest& request) override {
        return Answer("scrape", request, scrapeAnswer);
    }
    int checkAnswer = 1;
    int doubleSidedAnswer = 1;
    int scrapeAnswer = 1;
    std::vector<std::string> asked;
    std::vector<zel::JobWaitRequest> requests;

  private:
    int Answer(const char* dialog, const zel::JobWaitRequest& request, int answer) {
        asked.push_back(dialog);
        requests.push_back(request);
        return answer;
    }
};

// A job's wait reasons are taken one at a time in the meter's order, each by its dialog: the
// cartridge check's "go on" sends the replacement reset ("ex"); a "cancel" answer of the
// double-sided dialog leaves its reason pending; the cartridge check's "cancel" stops the job.
TEST_F(StatusWindowActionsTest, WaitReasonsGoToTheirDialogsInTheMetersOrder) {
    ScopedSimCallLog log;
    RecordingWaitDialogs dialogs;
    dialogs.doubleSidedAnswer = 2;
    ScopedScenario scenario(Scenario({{0, kPrinting}}));
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    m_meter.SetRecord(JobWithHostInfo(7));
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(run.WaitForLayout(zel::ZEL_DLGTYPE_PROGRESS));
    // The status channel and the three command channels are open.
    ASSERT_TRUE(WaitFor([&] { return log.OpenHandles().size() >= 4; }));
    Sleep(200);

    m_meter.SetWaitReasons(0x1 | 0x4 | 0x8 | 0x100);
    SendMessageW(window, zel::WM_PROGRESSIF_WAIT, 0, 7);
    // A reason left pending is asked again at the next progress check, until the job goes.
    ASSERT_GE(dialogs.asked.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(dialogs.asked.begin(), dialogs.asked.begin() + 3),
              (std::vector<std::string>{"check", "scrape", "double-sided"}));
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(dialogs.requests[0].jobId, 7u);
    EXPECT_EQ(dialogs.requests[0].printerName, kSamplePrinter);
    EXPECT_EQ(dialogs.requests[2].reason, 0x4u);
    EXPECT_EQ(m_meter.clearedReasons, (std::vector<DWORD>{0x1, 0x100, 0x8}));
    EXPECT_TRUE(
        WaitFor([&] { return CountStartingWith(SentCommands(log), "6578060000000000190"); }));

    dialogs.checkAnswer = 2;
    m_meter.SetWaitReasons(0x1);
    SendMessageW(window, zel::WM_PROGRESSIF_WAIT, 0, 7);
    ASSERT_FALSE(m_meter.commands.empty());
    EXPECT_EQ(m_meter.commands.back().command, static_cast<DWORD>(zel::JobCommand::kDelete));
    EXPECT_TRUE(WaitFor([&] { return CountStartingWith(SentCommands(log), "726a") == 1; }))
        << "stopping resets the job";
}

// Records what the window starts for the ink supply.
class RecordingInkSupply : public zel::InkSupplyLaunchers {
  public:
    RecordingInkSupply() { zel::SetInkSupplyLaunchersForTests(this); }
    ~RecordingInkSupply() override { zel::SetInkSupplyLaunchersForTests(nullptr); }
    void PopupInkOrder(const zel::InkSupplyPrinter&, const zel::StatusRecord& record) override {
        inkOrderLevels.push_back(record.Ink[0]);
    }
    void InkMonitorExec(const zel::InkSupplyPrinter& printer, const wchar_t* kind,
                        int inkIndex) override {
        monitorStarts.push_back(std::wstring(kind) + std::to_wstring(inkIndex));
        monitorPrinter = printer.printerName;
    }
    bool InkOrderEnabled(const zel::InkSupplyPrinter&) override { return false; }
    std::wstring BuyInkCaption(const zel::InkSupplyPrinter&) override { return std::wstring(); }
    void OpenBuyNowUrl(HWND, const zel::InkSupplyPrinter&, const std::wstring&) override {}
    std::vector<int> inkOrderLevels;
    std::vector<std::wstring> monitorStarts;
    std::wstring monitorPrinter;
};

// Each status goes to the ink-order decision; while a job prints the ink monitor's state of each
// ink is kept under the printer's key ("IC_JP", first made from the machine's), a replaced
// cartridge re-arms its notice, and the monitor is started for an empty ink and a low one.
TEST_F(StatusWindowActionsTest, TheInkMonitorKeepsEachInksStateAndStartsForEmptyAndLowInks) {
    RecordingInkSupply inkSupply;
    ScopedFileContent installData(
        InstalledDriverFolder() + L"\\ZJINST.DAT",
        SampleInstallData({{"LocalMonitoringTimer", "\"1\""}}) +
            "REGPATH=ICJ,\"HKEY_LOCAL_MACHINE\\software\\KAVRO\\KAVRO ZJ5000 series IC_JP\"\r\n"
            "REGENTER=ICJ,\"Initialize\",0\r\nREGENTER=ICJ,\"Disable\",0\r\n");
    const std::wstring inkMonitorKey = m_keyPath + L"\\IC_JP";
    {
        zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false, KEY_ALL_ACCESS);
        key.DeleteKeyTree(L"IC_JP");
        // Cyan was at 10 % and its notice was given; a new cartridge comes.
        zel::RegistryKey cyan(HKEY_CURRENT_USER, inkMonitorKey + L"\\PopupInk01", true,
                              KEY_ALL_ACCESS);
        cyan.SetString(L"Color", L"C");
        cyan.SetDword(L"InkRemain", 10);
        cyan.SetDword(L"Popup", 1);
    }
    // Black out (error 5), photo cyan low (warning 0x12).
    ScopedScenario scenario(Scenario({{0,
                                       "@BDC ST\\r\\nST:00;ER:05;WR:12;IQ:00501E283030;"
                                       "INK:0001,0003,0006,0004,0007,0005;\\x0C"}}));
    WindowRun run(3, RequestBlock(u"7", u"1"));
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    m_meter.SetRecord(Job(7));
    ASSERT_TRUE(run.WaitForStatus(2));
    EXPECT_FALSE(inkSupply.inkOrderLevels.empty());
    PostMessageW(window, zel::WM_PROGRESSIF_STATUS, zel::kProgressFromThread, 0);
    ASSERT_TRUE(WaitFor([&] { return inkSupply.monitorStarts.size() >= 2; }));
    EXPECT_EQ(inkSupply.monitorStarts[0], L"E0");
    EXPECT_EQ(inkSupply.monitorStarts[1], L"L2");
    EXPECT_EQ(inkSupply.monitorPrinter, kSamplePrinter);

    zel::RegistryKey black(HKEY_CURRENT_USER, inkMonitorKey + L"\\PopupInk00", false, KEY_READ);
    ASSERT_TRUE(black.IsOpen()) << "made from the machine's key";
    EXPECT_EQ(black.QueryString(L"Color", L""), L"BK");
    EXPECT_EQ(black.QueryDword(L"InkRemain", 7), 0u);
    zel::RegistryKey cyan(HKEY_CURRENT_USER, inkMonitorKey + L"\\PopupInk01", false, KEY_READ);
    EXPECT_EQ(cyan.QueryDword(L"InkRemain", 7), 0x50u);
    EXPECT_EQ(cyan.QueryDword(L"Popup", 7), 0u) << "the new cartridge's notice is due again";
    zel::RegistryKey yellow(HKEY_CURRENT_USER, inkMonitorKey + L"\\PopupInk05", false, KEY_READ);
    EXPECT_EQ(yellow.QueryString(L"Color", L""), L"Y");
    zel::RegistryKey(HKEY_CURRENT_USER, m_keyPath, false, KEY_ALL_ACCESS).DeleteKeyTree(L"IC_JP");
}

// The support button: the model asks first (its data file's "SupportDialog"), a "no" opens
// nothing, a "yes" opens the maker's support address, and a page that does not open is told.
TEST_F(StatusWindowActionsTest, SupportAsksFirstOpensTheAddressAndTellsAFailure) {
    const std::wstring supportKey = L"software\\KAVRO\\KAVRO ZJ5000 series TS_URL";
    const std::wstring address = L"http://www.example.invalid/support/zj5000";
    struct RemovedAtTheEnd {
        const std::wstring& key;
        ~RemovedAtTheEnd() { DeleteMachineKeyTree(key, KEY_WOW64_64KEY); }
    } removeSupportKey{supportKey};
    {
        zel::RegistryKey key(HKEY_LOCAL_MACHINE, supportKey + L"\\E", true,
                             KEY_ALL_ACCESS | KEY_WOW64_64KEY);
        ASSERT_TRUE(key.IsOpen()) << "machine keys need an administrator, as Wine's user is";
        key.SetString(L"TSupportURL", address);
    }
    const std::wstring dataFile = InstalledDriverFolder() + L"\\ZJ5000.INI";
    std::string model = ReadFileBytes(dataFile);
    const size_t section = model.find("[ZJ5000]");
    ASSERT_NE(section, std::string::npos);
    model.insert(model.find('\n', section) + 1, "SupportDialog=1\n");
    ScopedFileContent askFirst(dataFile, model);
    RecordingShellActions shell;
    shell.openAddressAnswer = 2;  // the page does not open
    ScopedScenario scenario(Scenario({{0, kReady}}));
    WindowRun run(2);
    HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(run.WaitForStatus(1));

    m_boxes.AnswerWith({IDNO, IDYES});
    SendMessageW(window, WM_COMMAND, 386, 0);
    EXPECT_TRUE(shell.Calls().empty());
    SendMessageW(window, WM_COMMAND, 386, 0);
    const std::vector<ShellCall> calls = shell.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ShellCall::Kind::kOpenAddress);
    EXPECT_EQ(calls[0].target, address);
    const std::vector<MessageBoxCall> boxes = m_boxes.Calls();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, L"Online Solutions");
    EXPECT_EQ(boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(boxes[2].text, L"The support page could not be opened. Error 4");
}

}  // namespace
}  // namespace zeltest
