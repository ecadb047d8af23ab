// The command channel against the simulated printer: what goes out on which channel and in which
// form, what comes back, and when the window hears of it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/bd_api_ex2.h"
#include "comm/bd_cmd_chnl.h"
#include "comm/printer_command.h"
#include "comm/snmp_packet.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/sim_call_log.h"

namespace zeltest {
namespace {

using zel::BdCommandRecord;
using zel::CBdApiEx2;
using zel::CBdCmdChnl;
using zel::CommandBytes;
using zel::WM_RESULT_BDSENDREV;

// The wait for each completion; the reply loop in the queued-before-open test allows three times
// this.
constexpr DWORD kWaitMs = 5000;
// Differs from kPlainDeviceId only by D4 in the command list, which decides whether the print
// server is asked at all.
const char kD4DeviceId[] = "MFG:KAVRO;CMD:BDC,D4;MDL:ZJ5000;CLS:PRINTER;";
const char kPlainDeviceId[] = "MFG:KAVRO;CMD:BDC;MDL:ZJ5000;CLS:PRINTER;";
const char kNetworkChannels[] = "channel 0x4 mode 0x7\n";
// The local layout offers 0x10000005 with mode 0x3; offering it with 0x1 and 0x4 with 0x6 instead
// leads to nothing being sent.
const char kLocalChannels[] = "channel 0x10000005 mode 0x3\nchannel 0x4 mode 0x4\n";

// Two lower-case digits per byte, e.g. bytes 0x81 0x1C give 811c, the form the call log uses for
// sent and read bytes.
std::string Hex(const CommandBytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xF]);
    }
    return hex;
}

std::string Text(const CommandBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// One completion as the window or the callback heard of it, with what the reply queue held then.
struct Completion {
    int handle = 0;
    int result = 0;
    bool recordFound = false;
    BdCommandRecord record;
};

// Collects the completions a callback reports on the command thread.
class CompletionLog {
  public:
    explicit CompletionLog(CBdCmdChnl* channel) : m_channel(channel) {
        InitializeCriticalSection(&m_lock);
        m_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    ~CompletionLog() {
        CloseHandle(m_event);
        DeleteCriticalSection(&m_lock);
    }

    static void CALLBACK Callback(void* userData, UINT message, int handle, int result) {
        auto* log = static_cast<CompletionLog*>(userData);
        Completion completion;
        completion.handle = handle;
        // Any other message is recorded as -12345, so an unexpected message type shows up as a
        // result no real exchange gives.
        completion.result = message == WM_RESULT_BDSENDREV ? result : -12345;
        // The reply is taken on the command thread inside the callback, so recordFound tells
        // whether the record was queued before the completion was announced.
        completion.recordFound = log->m_channel->TakeReply(&completion.record);
        EnterCriticalSection(&log->m_lock);
        log->m_completions.push_back(completion);
        LeaveCriticalSection(&log->m_lock);
        // Set only after the push, so a waiter woken by it finds the new count.
        SetEvent(log->m_event);
    }

    // Waits until count completions arrived; false when the wait ended first.
    bool WaitFor(size_t count, DWORD waitMs) {
        const DWORD start = GetTickCount();
        while (Count() < count) {
            const DWORD waited = GetTickCount() - start;
            if (waited >= waitMs) return false;
            // The event is auto-reset and may have been set for an earlier completion, so the loop
            // re-checks Count; e.g. with waitMs 5000 and 1200 ms gone it waits at most 3800 ms
            // more.
            WaitForSingleObject(m_event, waitMs - waited);
        }
        return true;
    }

    size_t Count() {
        EnterCriticalSection(&m_lock);
        const size_t count = m_completions.size();
        LeaveCriticalSection(&m_lock);
        return count;
    }

    std::vector<Completion> Completions() {
        EnterCriticalSection(&m_lock);
        // Copied under the lock so the test can read the completions while the command thread may
        // still add one.
        std::vector<Completion> copy = m_completions;
        LeaveCriticalSection(&m_lock);
        return copy;
    }

  private:
    CBdCmdChnl* m_channel;
    CRITICAL_SECTION m_lock;
    HANDLE m_event = nullptr;
    std::vector<Completion> m_completions;
};

// The BDSend lines of the call log: handle, result, bytes sent, command the printer read.
std::vector<std::vector<std::string>> Sends(const ScopedSimCallLog& log) {
    std::vector<std::vector<std::string>> sends;
    for (const std::vector<std::string>& call : log.Calls()) {
        // Only entries with exactly five fields named BDSend count; other calls in the log are
        // ignored.
        if (call.size() == 5 && call[0] == "BDSend") sends.push_back(call);
    }
    return sends;
}

// Sets the machine's SNMP community for the life of the object (none: the value removed). A key
// made for it goes again, so that other tests find the machine registry as it was.
class ScopedCommunity {
  public:
    explicit ScopedCommunity(const wchar_t* community) {
        DWORD disposition = 0;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, zel::layout::kZelCommonKey, 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &m_key, &disposition);
        // RegCreateKeyExW opens an existing key or creates one; the disposition records which, so
        // the destructor removes only a key made here.
        m_created = disposition == REG_CREATED_NEW_KEY;
        if (community == nullptr) {
            RegDeleteValueW(m_key, zel::layout::kSnmpCommunity);
        } else {
            RegSetValueExW(m_key, zel::layout::kSnmpCommunity, 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(community),
                           static_cast<DWORD>((wcslen(community) + 1) * sizeof(wchar_t)));
        }
    }
    // The value is deleted in every case, and the key only when this object created it.
    ~ScopedCommunity() {
        RegDeleteValueW(m_key, zel::layout::kSnmpCommunity);
        RegCloseKey(m_key);
        if (m_created) RegDeleteKeyW(HKEY_LOCAL_MACHINE, zel::layout::kZelCommonKey);
    }

  private:
    HKEY m_key = nullptr;
    bool m_created = false;
};

class CommandChannel : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureSampleDriver();
        // Cached results from an earlier test, such as a print server answer, would otherwise
        // carry over and change what is sent.
        zel::BdApiBase().ForgetCachesForTests();
    }
    // One call log per test, shared by every channel object the test creates.
    ScopedSimCallLog m_log;
    // Each test starts with no community value unless it sets its own ScopedCommunity.
    ScopedCommunity m_community{nullptr};
};

TEST_F(CommandChannel, QueuedBeforeTheChannelOpensThenRepliesInTurnEachAnnouncedAfterItsRecord) {
    ScopedScenario scenario(SampleScenario(kPlainDeviceId, kLocalChannels,
                                           "reply rj text rj:BUSY;\n"
                                           "reply rj text rj:BUSY;\n"
                                           "reply rj text rj:OK;\n"));
    // A message-only window receives the posted completions without ever being shown.
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CBdCmdChnl channel(L"", zel::kBdKindPrinter, kSamplePrinter);
    const uint8_t host[] = {'P', 'C', '1'};
    // Queued before the thread's first pass, before any channel is open.
    ASSERT_TRUE(channel.ResetPrinterRJ(0x1234, 1, host, sizeof host));
    const DWORD ids[] = {0x10000005};
    // The last argument is the size of the id array in bytes, not the number of ids.
    ASSERT_TRUE(channel.StartBlockingThread(window, ids, sizeof ids));
    ASSERT_TRUE(channel.ResetPrinterRJ(0x1234, 1, host, sizeof host));
    ASSERT_TRUE(channel.ResetPrinterRJ(0x1234, 1, host, sizeof host));

    std::vector<std::string> replies;
    const DWORD start = GetTickCount();
    while (replies.size() < 3 && GetTickCount() - start < 3 * kWaitMs) {
        // With no handles, this only waits up to 100 ms for a posted message before the queue is
        // drained.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
        MSG message;
        while (
            PeekMessageW(&message, window, WM_RESULT_BDSENDREV, WM_RESULT_BDSENDREV, PM_REMOVE)) {
            BdCommandRecord record;
            ASSERT_TRUE(channel.TakeReply(&record)) << "the record is queued before the message";
            EXPECT_GT(static_cast<int>(message.wParam), 0) << "the channel's handle";
            EXPECT_EQ(static_cast<int>(message.lParam), record.result);
            EXPECT_EQ(record.request, zel::BuildLocalRJcommand(0x1234, 1, host, sizeof host));
            replies.push_back(Text(record.reply));
        }
    }
    channel.EndBlockingThread(1);
    DestroyWindow(window);
    EXPECT_EQ(replies, (std::vector<std::string>{"rj:BUSY;", "rj:BUSY;", "rj:OK;"}));
    // Every send, including the one queued before the thread started, carries the same local job
    // reset bytes.
    for (const auto& send : Sends(m_log)) {
        EXPECT_EQ(send[3], Hex(zel::BuildLocalRJcommand(0x1234, 1, host, sizeof host)));
    }
}

TEST_F(CommandChannel, WithoutAChannelOfferedWithBothModeBitsNothingIsSent) {
    ScopedScenario scenario(SampleScenario(kPlainDeviceId,
                                           "channel 0x10000005 mode 0x1\nchannel 0x4 mode 0x6\n",
                                           "reply ex text ok\n"));
    CBdCmdChnl channel(L"", zel::kBdKindPrinter, kSamplePrinter);
    const DWORD ids[] = {0x10000005, 0x4};
    // The first start fixes the thread without a callback; the second start below leaves that
    // thread running, so the log here collects nothing.
    ASSERT_TRUE(channel.StartBlockingThread(nullptr, ids, sizeof ids));
    CompletionLog completions(&channel);
    ASSERT_TRUE(channel.StartBlockingThread(nullptr, &CompletionLog::Callback, &completions))
        << "a running thread is left as it is";
    ASSERT_TRUE(channel.QueueReplacementReset());
    // Long enough for the thread to retry opening a channel several times at its pause.
    Sleep(2500);
    EXPECT_TRUE(channel.IsRunning()) << "it keeps trying";
    channel.EndBlockingThread(1);
    EXPECT_TRUE(Sends(m_log).empty());
    // No channel qualifies, so the channel is never opened, not merely left unused.
    for (const auto& call : m_log.Calls()) EXPECT_NE(call[0], "BDOpenChannel");
}

TEST_F(CommandChannel, LocalReplyThatNeverComesCompletesWithZero) {
    ScopedScenario scenario(SampleScenario(kPlainDeviceId, kLocalChannels, "reply ex timeout\n"));
    CBdCmdChnl channel(L"", zel::kBdKindPrinter, kSamplePrinter);
    const DWORD ids[] = {0x10000005};
    // Started with the channel ids and ended at once, so the callback start that follows runs on
    // the channel chosen here.
    ASSERT_TRUE(channel.StartBlockingThread(nullptr, ids, sizeof ids));
    channel.EndBlockingThread(1);
    CompletionLog completions(&channel);
    ASSERT_TRUE(channel.StartBlockingThread(nullptr, &CompletionLog::Callback, &completions));
    // The pause the thread keeps between passes.
    EXPECT_EQ(channel.PauseMs(), 500u);
    ASSERT_TRUE(channel.QueueReplacementReset());
    ASSERT_TRUE(completions.WaitFor(1, kWaitMs));
    channel.EndBlockingThread(1);
    const Completion completion = completions.Completions()[0];
    EXPECT_EQ(completion.result, 0);
    EXPECT_TRUE(completion.recordFound);
    EXPECT_TRUE(completion.record.reply.empty());
    EXPECT_EQ(completion.record.request, zel::MakeReplacementResetCommand());
    bool waitedLocally = false;
    for (const auto& call : m_log.Calls()) {
        // The fourth field of a BDReceive entry is its wait in milliseconds as logged.
        if (call[0] == "BDReceive") waitedLocally = waitedLocally || call[3] == "5000";
    }
    EXPECT_TRUE(waitedLocally) << "a local reply is waited for 5000 ms";
}

// The print server check on channel 0x4, one case a row.
struct PrintServerCase {
    const char* name;
    const char* deviceId;
    const char* extraLines;
    // The expected CheckPrintServer result; -1 when the print server is not asked.
    int type;
    int lastErrorStatus;
    // How many BDSend calls the check makes: none without D4, one otherwise.
    size_t sends;
};

TEST_F(CommandChannel, PrintServerTypeFollowsTheDeviceIdAndTheStatusAnswer) {
    const PrintServerCase cases[] = {
        {"no D4: not asked", kPlainDeviceId, "reply st text ST:04;\n", -1, 0, 0},
        {"D4 and an answer", kD4DeviceId, "reply st text ST:04;\n", 1, 0, 1},
        {"D4, error status 2", kD4DeviceId, "reply st text ST:04;\nsnmp error 2\n", 0, 2, 1},
        {"D4, silence", kD4DeviceId, "reply st timeout\n", 0, 0, 1},
        {"D4, lengths beyond the bytes", kD4DeviceId,
         "reply st text ST:04;\nsnmp malformed longlength\n", 0, 0, 1},
        {"D4, nested too deep", kD4DeviceId, "reply st text ST:04;\nsnmp malformed deep\n", 0, 0,
         1},
    };
    for (const PrintServerCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The cases share one test, so caches and the call log are renewed per row.
        zel::BdApiBase().ForgetCachesForTests();
        ScopedSimCallLog log;
        ScopedScenario scenario(SampleScenario(row.deviceId, kNetworkChannels, row.extraLines));
        CBdApiEx2 printer(L"", zel::kBdKindPrinter, kSamplePrinter);
        ASSERT_EQ(printer.SelectChannel(0x4, zel::kModeCommandBits), 1);
        // The open must succeed before CheckPrintServer can send its status request.
        ASSERT_GT(printer.OpenChannel(), 0);
        EXPECT_EQ(printer.CheckPrintServer(), row.type);
        EXPECT_EQ(printer.PrintServerType(), row.type);
        EXPECT_EQ(printer.LastSnmpErrorStatus(), row.lastErrorStatus);
        EXPECT_EQ(Sends(log).size(), row.sends);
    }
}

TEST_F(CommandChannel, JobResetOnTheNetworkChannelTakesTheFormThePrintServerAnswers) {
    ScopedCommunity community(L"s3cret");
    const uint8_t host[] = {'P', 'C', 0xE9};
    // The local form of the job reset; the simulated printer reads this form whichever form is
    // sent.
    const CommandBytes plain = zel::BuildLocalRJcommand(0x9C, 2, host, sizeof host);
    struct Row {
        const char* name;
        const char* deviceId;
        const char* stReply;
        CommandBytes sent;
    } rows[] = {
        {"no D4: plain", kPlainDeviceId, "reply st text ST:04;\n", plain},
        {"D4 and answered: command path", kD4DeviceId, "reply st text ST:04;\n",
         zel::BuildNetWkRJcommandMibD4("s3cret", 0x9C, 2, host, sizeof host)},
        {"D4, not answered: older path", kD4DeviceId, "reply st timeout\n",
         zel::BuildNetWkRJcommand("s3cret", 0x9C, 2, host, sizeof host)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zel::BdApiBase().ForgetCachesForTests();
        ScopedSimCallLog log;
        ScopedScenario scenario(SampleScenario(
            row.deviceId, kNetworkChannels,
            std::string(row.stReply) + "snmp community s3cret\nreply rj text rj:OK;\n"));
        CBdCmdChnl channel(L"", zel::kBdKindPrinter, kSamplePrinter);
        CompletionLog completions(&channel);
        const DWORD ids[] = {0x4};
        // Starting with the id and ending at once fixes the channel for the callback start below.
        ASSERT_TRUE(channel.StartBlockingThread(nullptr, ids, sizeof ids));
        channel.EndBlockingThread(1);
        ASSERT_TRUE(channel.StartBlockingThread(nullptr, &CompletionLog::Callback, &completions));
        // A first exchange shows that the channel is open and the print server checked.
        ASSERT_TRUE(channel.QueueRequest(plain.data(), 4));
        ASSERT_TRUE(completions.WaitFor(1, kWaitMs));
        ASSERT_TRUE(channel.ResetPrinterRJ(0x9C, 2, host, sizeof host));
        ASSERT_TRUE(completions.WaitFor(2, kWaitMs));
        channel.EndBlockingThread(1);
        const std::vector<std::vector<std::string>> sends = Sends(log);
        ASSERT_FALSE(sends.empty());
        // Field 3 is what was sent and field 4 what the printer read, as Sends describes.
        EXPECT_EQ(sends.back()[3], Hex(row.sent));
        EXPECT_EQ(sends.back()[4], Hex(plain)) << "the printer reads the same job reset";
        // Only the two network forms are checked for the job id encoding and the reply.
        if (row.sent != plain) {
            EXPECT_NE(sends.back()[3].find("811c"), std::string::npos) << "job id 0x9C as 81 1C";
            EXPECT_EQ(completions.Completions()[1].result, 6);
            EXPECT_EQ(Text(completions.Completions()[1].record.reply), "rj:OK;");
        }
    }
    // A job reset with more than 32 bytes of host information is refused, not cut.
    CBdCmdChnl channel(L"", zel::kBdKindPrinter, kSamplePrinter);
    // One byte over the 32-byte limit.
    const std::vector<uint8_t> tooLong(33, 'h');
    EXPECT_FALSE(channel.ResetPrinterRJ(1, 0, tooLong.data(), tooLong.size()));
}

// The trace switched on for the life of the object, its file emptied first and removed after.
class ScopedTrace {
  public:
    // Both folder levels are created in case they do not exist yet, and the old file is removed so
    // Compact sees only this test's output.
    ScopedTrace() : m_path(zel::TraceLogPath()) {
        const std::wstring folder = m_path.substr(0, m_path.rfind(L'\\'));
        CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        DeleteFileW(m_path.c_str());
        SetSwitch(1);
    }
    ~ScopedTrace() {
        SetSwitch(0);
        DeleteFileW(m_path.c_str());
    }
    // The file's text, narrowed, without blanks (a dump's hex bytes run together).
    std::string Compact() const {
        const std::string bytes = ReadFileBytes(m_path);
        std::string text;
        // Starts after the first two bytes and reads two bytes at a time, keeping a character only
        // when its second byte is zero, so non-ASCII characters and spaces drop out.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] != ' ' && bytes[i + 1] == 0) text.push_back(bytes[i]);
        }
        return text;
    }

  private:
    static void SetSwitch(DWORD on) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, zel::layout::kTraceSwitchKey, 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (on != 0) {
            RegSetValueExW(key, zel::layout::kTraceSwitchValue, 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&on), sizeof on);
        } else {
            RegDeleteValueW(key, zel::layout::kTraceSwitchValue);
        }
        RegCloseKey(key);
        // The running process re-reads the switch at once instead of keeping the state it read
        // earlier.
        zel::ReloadTraceSwitch();
    }
    std::wstring m_path;
};

TEST_F(CommandChannel, TheCommunityNeverReachesTheTrace) {
    ScopedCommunity community(L"s3cret");
    ScopedTrace trace;
    // The status reply lets the print server check answer, so the ink request goes the network
    // way.
    ScopedScenario scenario(SampleScenario(kD4DeviceId, kNetworkChannels,
                                           "snmp community s3cret\nreply st text ST:04;\n"
                                           "reply ii text ii:ok;\n"));
    CBdCmdChnl channel(L"", zel::kBdKindPrinter, kSamplePrinter);
    CompletionLog completions(&channel);
    const DWORD ids[] = {0x4};
    ASSERT_TRUE(channel.StartBlockingThread(nullptr, ids, sizeof ids));
    channel.EndBlockingThread(1);
    ASSERT_TRUE(channel.StartBlockingThread(nullptr, &CompletionLog::Callback, &completions));
    const CommandBytes st = zel::MakeStatusCommand();
    // A first exchange opens the channel and runs the print server check before the ink request.
    ASSERT_TRUE(channel.QueueRequest(st.data(), static_cast<int>(st.size())));
    ASSERT_TRUE(completions.WaitFor(1, kWaitMs));
    ASSERT_TRUE(channel.QueueInkInformation(0));
    ASSERT_TRUE(completions.WaitFor(2, kWaitMs));
    channel.EndBlockingThread(1);
    EXPECT_EQ(Text(completions.Completions()[1].record.reply), "ii:ok;") << "sent through SNMP";

    const std::string text = trace.Compact();
    EXPECT_NE(text.find("sendcommanddata:"), std::string::npos) << "the requests were dumped";
    EXPECT_NE(text.find("<REALDATA>"), std::string::npos) << "and the responses";
    // The community must be absent from the trace in each listed form.
    for (const char* secret : {"s3cret", "733363726574"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
    std::string upper;
    for (char c : text) upper.push_back(static_cast<char>(toupper(static_cast<unsigned char>(c))));
    EXPECT_EQ(upper.find("733363726574"), std::string::npos);
}

TEST_F(CommandChannel, EndingIsPromptWhileAReplyIsAwaited) {
    // The printer takes the command but never answers: the receive waits its full 5000 ms.
    ScopedScenario scenario(
        SampleScenario(kPlainDeviceId, kLocalChannels, "fault BDSend return 0\n"));
    CBdCmdChnl channel(L"", zel::kBdKindPrinter, kSamplePrinter);
    const DWORD ids[] = {0x10000005};
    // Queued before the start, so the thread sends it on its first pass.
    ASSERT_TRUE(channel.QueueReplacementReset());
    ASSERT_TRUE(channel.StartBlockingThread(nullptr, ids, sizeof ids));
    // Gives the thread time to send and enter its 5000 ms receive wait.
    Sleep(1000);
    const DWORD start = GetTickCount();
    channel.EndBlockingThread(1);
    // The end must not wait out the receive; under one second shows it was cut short.
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_FALSE(channel.IsRunning());
}

}  // namespace
}  // namespace zeltest
