// The stand-ins for what would leave the process: each records what its caller sent and
// answers as told, and the real one is back once the stand-in goes.
#include <windows.h>

#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <vector>

#include "foundation/program_start.h"
#include "tests/wine/recording_seams.h"

namespace zeltest {
namespace {

// The message box of the program start goes through the seam with the reading order added.
TEST(MessageBoxSeam, ShowMessageBoxSendsTheReadingOrderAndGivesTheAnswer) {
    // Each case pairs the type the caller passes with the type the seam must receive. They differ
    // only where right-to-left characters appear.
    struct Case {
        const wchar_t* text;
        const wchar_t* caption;
        UINT type;
        UINT sent;
    };
    // The second case has right-to-left characters in the text and the third has them in the
    // caption. Either one alone is enough for MB_RTLREADING | MB_RIGHT to be added to the caller's
    // type.
    const Case cases[] = {
        {L"The printer is out of paper.", L"ZJ5000", MB_OK, MB_OK},
        {L"\x05D0\x05D1", L"ZJ5000", MB_ICONWARNING, MB_ICONWARNING | MB_RTLREADING | MB_RIGHT},
        {L"Ready", L"\x0627\x0644", MB_YESNO, MB_YESNO | MB_RTLREADING | MB_RIGHT},
    };
    RecordingMessageBoxes boxes;
    // The queued IDNO answers the first call. Once the queue is empty, every later call gets
    // defaultAnswer, which gives {IDNO, IDYES, IDYES} for three calls.
    boxes.AnswerWith({IDNO});
    boxes.defaultAnswer = IDYES;
    const HWND owner = GetDesktopWindow();
    std::vector<int> answers;
    for (const Case& c : cases)
        answers.push_back(zel::ShowMessageBox(owner, c.text, c.caption, c.type));
    EXPECT_EQ(answers, (std::vector<int>{IDNO, IDYES, IDYES}));
    const std::vector<MessageBoxCall> calls = boxes.Calls();
    // ASSERT rather than EXPECT stops the test before calls[i] could be indexed past a shorter
    // recording.
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i) {
        // Labels any failure below with the index of the case it came from.
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].owner, owner);
        EXPECT_EQ(calls[i].text, cases[i].text);
        EXPECT_EQ(calls[i].caption, cases[i].caption);
        EXPECT_EQ(calls[i].type, cases[i].sent);
    }
}

TEST(MessageBoxSeam, TheStandInIsScoped) {
    // The address is taken before the recorder exists. The two checks then show that the recorder
    // installs itself on construction and puts the previous one back on destruction.
    zel::MessageBoxes* real = &zel::CurrentMessageBoxes();
    {
        RecordingMessageBoxes boxes;
        EXPECT_EQ(&zel::CurrentMessageBoxes(), &boxes);
    }
    EXPECT_EQ(&zel::CurrentMessageBoxes(), real);
}

TEST(SoundSeam, RecordsTheModuleAndSoundAndAnswersAsTold) {
    RecordingSoundPlayer player;
    const HMODULE module = GetModuleHandleW(nullptr);
    // The first call shows that playAnswer starts true. Setting it false changes only the answer
    // of later calls; both calls are still recorded.
    EXPECT_TRUE(zel::CurrentSoundPlayer().PlayResource(module, 3001));
    player.playAnswer = false;
    EXPECT_FALSE(zel::CurrentSoundPlayer().PlayResource(module, 3002));
    zel::CurrentSoundPlayer().Stop();
    const std::vector<SoundCall> played = player.Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].module, module);
    EXPECT_EQ(played[0].resourceNumber, 3001u);
    EXPECT_EQ(played[1].resourceNumber, 3002u);
    // Stop is counted apart from Played, so the two recorded plays stay the only entries.
    EXPECT_EQ(player.StopCount(), 1);
}

// The print queue request would end the process under Wine: reaching the end of this test shows
// that the stand-in took it.
TEST(ShellSeam, RecordsAddressesQueuesAndHelpAndAnswersAsTold) {
    RecordingShellActions shell;
    shell.openAddressAnswer = 2;  // ERROR_FILE_NOT_FOUND
    shell.printerQueueAnswer = false;
    // All four requests go through the current seam, which the recorder replaced on construction.
    // None of them reaches the shell.
    zel::ShellActions& actions = zel::CurrentShellActions();
    const HWND owner = GetDesktopWindow();
    EXPECT_EQ(actions.OpenAddress(owner, L"https://support.example/zj5000"), 2);
    EXPECT_FALSE(actions.OpenPrinterQueue(owner, L"\\\\server\\ZJ5000"));
    // No answer was set for the two help calls, so these are the recorder's defaults: HtmlHelp
    // answers nullptr and WinHelp answers true.
    EXPECT_EQ(actions.HtmlHelp(owner, L"C:\\drv\\zj5000.chm", HH_HELP_CONTEXT, 0x3000), nullptr);
    EXPECT_TRUE(actions.WinHelp(owner, L"C:\\drv\\zj5000.hlp", HELP_CONTEXT, 0x3005));

    using Kind = ShellCall::Kind;
    const std::vector<ShellCall> calls = shell.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::kOpenAddress);
    EXPECT_EQ(calls[0].target, L"https://support.example/zj5000");
    EXPECT_EQ(calls[1].kind, Kind::kOpenPrinterQueue);
    EXPECT_EQ(calls[1].target, L"\\\\server\\ZJ5000");
    EXPECT_EQ(calls[2].kind, Kind::kHtmlHelp);
    EXPECT_EQ(calls[2].command, UINT(HH_HELP_CONTEXT));
    EXPECT_EQ(calls[2].data, 0x3000u);
    EXPECT_EQ(calls[3].kind, Kind::kWinHelp);
    EXPECT_EQ(calls[3].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(calls[3].data, 0x3005u);
    for (const ShellCall& call : calls) EXPECT_EQ(call.owner, owner);
}

// The stand-in meter hands out wait reasons in the meter's order, one at a time.
TEST(ProgressMeterStandIn, WaitReasonsComeInTheMetersOrder) {
    RecordingProgressMeter meter;
    // All 32 bits are set, so the loop must hand out every bit exactly once.
    meter.SetWaitReasons(0xFFFFFFFFu);
    std::vector<DWORD> order;
    DWORD reason = 0;
    // Each reason is cleared before the next is asked for. clearedReasons must then hold the same
    // sequence, as the last check requires.
    while (meter.GetWaitReason(&reason)) {
        order.push_back(reason);
        meter.ClearWaitReason(reason);
    }
    // The first 15 reasons follow a fixed priority, not bit order. The other 17 bits come lowest
    // first: 0x800, 0x1000, then 0x10000, since 0x4000 and 0x8000 were already given, up to
    // 0x80000000 as the 32nd.
    const std::vector<DWORD> expected_head = {0x1,   0x4000, 0x8000,  0x40, 0x80,
                                              0x100, 0x20,   0x20000, 0x10, 0x200,
                                              0x8,   0x400,  0x2,     0x4,  0x2000};
    ASSERT_EQ(order.size(), 32u);
    EXPECT_EQ(std::vector<DWORD>(order.begin(), order.begin() + 15), expected_head);
    // Then the lowest other bit first.
    EXPECT_EQ(order[15], 0x800u);
    EXPECT_EQ(order[16], 0x1000u);
    EXPECT_EQ(order[17], 0x10000u);
    EXPECT_EQ(order.back(), 0x80000000u);
    EXPECT_EQ(meter.clearedReasons, order);
}

TEST(ProgressMeterStandIn, RecordsJobsAndCommandsAndGivesTheRecordItWasTold) {
    RecordingProgressMeter meter;
    // Initialize answers 1 and keeps both names. AddPMJob answers 1 for option 1 and 0 for option
    // 0, and only the option-1 call is kept in jobs, as the later size check of 1 shows.
    EXPECT_EQ(meter.Initialize(L"ZJ5000", L"USB001"), 1);
    EXPECT_EQ(meter.AddPMJob(7, 1), 1);
    EXPECT_EQ(meter.AddPMJob(7, 0), 0);
    // CancelJob is recorded as a kDelete command carrying its reason 0x10000, ahead of the kPause
    // that follows.
    meter.CancelJob(7, 0x10000);
    meter.SetJobCommand(7, zel::JobCommand::kPause);
    zel::JobProgressRecord record;
    EXPECT_FALSE(meter.GetJobStatus(&record));
    record.dwJobId = 7;
    record.progressDone = 3;
    record.progressTotal = 10;
    record.hostInfo[0] = 4;
    meter.SetRecord(record);
    zel::JobProgressRecord copy;
    ASSERT_TRUE(meter.GetJobStatus(&copy));
    EXPECT_EQ(copy.progressDone, 3u);
    // GetCurrentJobId and GetJobHostInfo read the same stored record: dwJobId 7 comes back as the
    // current job and hostInfo[0] 4 as host.bytes[0].
    EXPECT_EQ(meter.GetCurrentJobId(), 7u);
    zel::JobHostInfoBlock host;
    meter.GetJobHostInfo(&host);
    EXPECT_EQ(host.bytes[0], 4);
    EXPECT_EQ(meter.printerName, L"ZJ5000");
    EXPECT_EQ(meter.portName, L"USB001");
    ASSERT_EQ(meter.jobs.size(), 1u);
    EXPECT_EQ(meter.jobs[0], std::make_pair(DWORD(7), DWORD(1)));
    ASSERT_EQ(meter.commands.size(), 2u);
    EXPECT_EQ(meter.commands[0].command, DWORD(zel::JobCommand::kDelete));
    EXPECT_EQ(meter.commands[0].reason, 0x10000u);
    EXPECT_EQ(meter.commands[1].command, DWORD(zel::JobCommand::kPause));
}

}  // namespace
}  // namespace zeltest
