// The branches of the monitoring exports that decide what a caller is told: which channel handles
// stay open, how a failed read is answered, when a job counts as printing, which replies count as
// lost communication, the error status chosen without a channel, and the model comparison.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/exports.h"
#include "comm/bd_api_base.h"
#include "foundation/status_store.h"
#include "foundation/trace.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"
#include "tests/wine/sim_call_log.h"

namespace zeltest {
namespace {

constexpr char kStatusChannel[] = "channel 0x4 mode 0x4\n";
constexpr char kHbmChannel[] = "channel 0x2000001 mode 0x4\n";

// The sample printer with one reply from the start; extraLines go inside its block.
std::string Printer(const std::string& channels, const std::string& reply,
                    const std::string& extraLines = "",
                    const std::string& deviceId = "MFG:KAVRO;MDL:ZJ5000;") {
    return std::string("printer KAVRO ZJ5000 series\nport FILE:\ndeviceid ") + deviceId + "\n" +
           channels + "status 0 " + reply + "\n" + extraLines;
}

using MonitoringBranches = MonitoringExportsTest;

// A channel that PrGetChannel replaces is closed at once, and PrMonitoringEnd closes the last
// one, also while a second start keeps the library bound (its end still to come).
TEST_F(MonitoringBranches, ChannelHandlesAreClosedWhenReplacedAndAtTheEnd) {
    struct Case {
        int channelCalls;
        bool secondStart;
    };
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {2, true}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.channelCalls) + " calls, second start " +
                                 std::to_string(c.secondStart);
        ScopedScenario scenario(Printer(kStatusChannel, "text @BDC ST\\r\\nST:04;\\x0C"));
        ScopedSimCallLog calls;
        ASSERT_EQ(Start(), 0) << what;
        if (c.secondStart) {
            ASSERT_EQ(Start(), 0) << what;
        }
        for (int i = 0; i < c.channelCalls; ++i) {
            DWORD channel = 0;
            ASSERT_EQ(PrGetChannel(&channel), 0) << what;
            const std::vector<int> open = calls.OpenHandles();
            ASSERT_EQ(open.size(), 1u) << what << ": the earlier handle is closed, not lost";
            EXPECT_EQ(GetStatus().result, 1) << what << ": the poll reads the newest handle";
        }
        const int last = calls.OpenHandles().front();
        EXPECT_EQ(PrMonitoringEnd(), 0) << what;
        EXPECT_TRUE(calls.OpenHandles().empty()) << what;
        bool closed = false;
        for (const std::vector<std::string>& call : calls.Calls()) {
            closed = closed || (call[0] == "BDCloseChannel" && call[1] == std::to_string(last));
        }
        EXPECT_TRUE(closed) << what << ": closed by the end itself, not by the release";
        if (c.secondStart) {
            EXPECT_GT(zel::BdApiBase().References(), 0) << what << ": still bound";
            EXPECT_EQ(PrMonitoringEnd(), 0) << what;
        }
        EXPECT_EQ(zel::BdApiBase().References(), 0) << what;
    }
}

struct ReadCase {
    const char* what;
    const char* fault;
    int enableGetStatusErr;
    int result;
    int simple;
    DWORD comStatus;
};

// The size question and the read are judged alike: busy is a hard failure (no answer), nothing
// sent is "nothing yet", any other failure is lost communication.
TEST_F(MonitoringBranches, FailuresOfTheReadAfterASuccessfulSizeQuestion) {
    const ReadCase cases[] = {
        {"busy on the read", "fault BDGetStatus return -17 withbuffer\n", 0, -1, -7,
         zel::kComStatusTaken},
        {"busy on the read, errors reported", "fault BDGetStatus return -17 withbuffer\n", 1, -1,
         -7, zel::kComStatusTaken},
        {"nothing on the read", "fault BDGetStatus return 0 withbuffer\n", 0, 0, -7,
         zel::kComStatusTaken},
        {"lost on the read", "fault BDGetStatus return -1 withbuffer\n", 0, 1, 11,
         zel::kComStatusFailed},
        {"lost on the read, reported", "fault BDGetStatus return -5 withbuffer\n", 1, 1, 14,
         zel::kComStatusFailedReported},
    };
    for (const ReadCase& c : cases) {
        ScopedScenario scenario(Printer(kStatusChannel, "text @BDC ST\\r\\nST:04;\\x0C", c.fault));
        ScopedSimCallLog calls;
        zel::WriteComStatus(m_keyPath, zel::kComStatusTaken);
        ASSERT_EQ(Start(), 0) << c.what;
        DWORD channel = 0;
        ASSERT_EQ(PrGetChannel(&channel), 0) << c.what;
        const Poll poll = GetStatus(c.enableGetStatusErr);
        EXPECT_EQ(poll.result, c.result) << c.what;
        EXPECT_EQ(poll.simple, c.simple) << c.what;
        EXPECT_EQ(poll.real, 0) << c.what;
        EXPECT_EQ(ComStatus(), c.comStatus) << c.what;
        EXPECT_EQ(calls.StatusBuffers().size(), 1u) << c.what << ": the size question succeeded";
        PrMonitoringEnd();
    }
}

struct PrintingCase {
    const char* what;
    const char* channels;
    const char* reply;
    int real;
    BYTE printing;
};

// pbPrinting: 2 for status code 3, 1 for any other code, 0 for a status without a record.
TEST_F(MonitoringBranches, PrintingMarkFollowsTheStatusCode) {
    const PrintingCase cases[] = {
        {"status code 3", kStatusChannel, "text @BDC ST\\r\\nST:03;\\x0C", 11, 2},
        {"status code 3 with a warning", kStatusChannel, "text @BDC ST\\r\\nST:03;WR:10;\\x0C", 20,
         2},
        {"status code 2, the same status number", kStatusChannel, "text @BDC ST\\r\\nST:02;\\x0C",
         11, 1},
        {"status code 4", kStatusChannel, "text @BDC ST\\r\\nST:04;\\x0C", 1, 1},
        {"status code 8", kStatusChannel, "text @BDC ST\\r\\nST:08;\\x0C", 19, 1},
        {"an hbm reply has no record", kHbmChannel, "hex 68 62 6D FE 01 0B", -1, 0},
    };
    for (const PrintingCase& c : cases) {
        ScopedScenario scenario(Printer(c.channels, c.reply));
        ASSERT_EQ(Start(), 0) << c.what;
        DWORD channel = 0;
        ASSERT_EQ(PrGetChannel(&channel), 0) << c.what;
        const Poll poll = GetStatus();
        EXPECT_EQ(poll.result, 1) << c.what;
        EXPECT_EQ(poll.real, c.real) << c.what;
        EXPECT_EQ(poll.printing, c.printing) << c.what;
        EXPECT_EQ(ComStatus(), zel::kComStatusFresh) << c.what;
        PrMonitoringEnd();
    }
}

struct LostCase {
    const char* what;
    const char* channels;
    const char* reply;
    int enableGetStatusErr;
    int simple;
    DWORD comStatus;
};

// A reply that decodes to status 21 or 22 is lost communication, answered as such: no real status,
// "ComStatus" 0 or 4, nothing stored as fresh.
TEST_F(MonitoringBranches, RepliesMeaningLostCommunicationAreAnsweredAsFailures) {
    const LostCase cases[] = {
        {"21 from a tagged reply", kStatusChannel, "text @BDC ST\\r\\nST:00;\\x0C", 0, 11,
         zel::kComStatusFailed},
        {"21 from a tagged reply, reported", kStatusChannel, "text @BDC ST\\r\\nST:00;\\x0C", 1, 14,
         zel::kComStatusFailedReported},
        {"22 from an hbm reply", kHbmChannel, "hex 68 62 6D FE 01 16", 0, 11,
         zel::kComStatusFailed},
        {"22 from an hbm reply, reported", kHbmChannel, "hex 68 62 6D FE 01 16", 1, 11,
         zel::kComStatusFailedReported},
    };
    for (const LostCase& c : cases) {
        ScopedScenario scenario(Printer(c.channels, c.reply));
        zel::WriteComStatus(m_keyPath, zel::kComStatusTaken);
        ASSERT_EQ(Start(), 0) << c.what;
        DWORD channel = 0;
        ASSERT_EQ(PrGetChannel(&channel), 0) << c.what;
        const Poll poll = GetStatus(c.enableGetStatusErr);
        EXPECT_EQ(poll.result, 1) << c.what;
        EXPECT_EQ(poll.real, 0) << c.what;
        EXPECT_EQ(poll.simple, c.simple) << c.what;
        EXPECT_EQ(poll.printing, 0) << c.what;
        EXPECT_EQ(ComStatus(), c.comStatus) << c.what;
        PrMonitoringEnd();
    }
}

// The library's trace, switched on for the life of the object, and the last error status that
// PrGetStatus chose in it.
class ScopedTrace {
  public:
    ScopedTrace() : m_path(zel::TraceLogPath()) {
        DeleteFileW(m_path.c_str());
        const std::wstring folder = m_path.substr(0, m_path.rfind(L'\\'));
        CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        SetSwitch(1);
    }
    ~ScopedTrace() {
        SetSwitch(0);
        DeleteFileW(m_path.c_str());
    }
    ScopedTrace(const ScopedTrace&) = delete;
    ScopedTrace& operator=(const ScopedTrace&) = delete;

    // The number of the last "error status N" line, or -1000 when there is none.
    int LastErrorStatus() const {
        const std::string bytes = ReadFileBytes(m_path);
        if (bytes.size() < 2) return -1000;
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                                (bytes.size() - 2) / 2);
        const std::wstring label = L"error status ";
        const size_t at = text.rfind(label);
        if (at == std::wstring::npos) return -1000;
        return static_cast<int>(std::wcstol(text.c_str() + at + label.size(), nullptr, 10));
    }

  private:
    static void SetSwitch(DWORD on) {
        if (on != 0) {
            RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Kavro\\ZEL3", L"log", REG_DWORD, &on,
                            sizeof(on));
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Kavro\\ZEL3", L"log");
        }
        zel::ReloadTraceSwitch();
    }

    std::wstring m_path;
};

struct NoChannelCase {
    const char* what;
    DWORD comStatusBefore;
    bool offline;
    int enableGetStatusErr;
    int errorStatus;
    DWORD comStatusAfter;
};

// Without a channel every error status falls on the same default row of kind 0, so the chosen
// number shows only in the trace and in what happens to "ComStatus".
TEST_F(MonitoringBranches, ErrorStatusWithoutAChannel) {
    const NoChannelCase cases[] = {
        {"another model", zel::kComStatusDifferentModel, false, 0, 16,
         zel::kComStatusDifferentModel},
        {"another model wins over offline", zel::kComStatusDifferentModel, true, 1, 16,
         zel::kComStatusDifferentModel},
        {"offline", zel::kComStatusTaken, true, 0, 59, zel::kComStatusOffline},
        {"lost", zel::kComStatusTaken, false, 0, 21, zel::kComStatusTaken},
        {"lost, reported", zel::kComStatusFailed, false, 1, 22, zel::kComStatusFailed},
    };
    ScopedScenario scenario(Printer(kStatusChannel, "text @BDC ST\\r\\nST:04;\\x0C"));
    ScopedTrace trace;
    ASSERT_TRUE(zel::IsTraceOn());
    for (const NoChannelCase& c : cases) {
        zel::WriteComStatus(m_keyPath, c.comStatusBefore);
        m_queue.offline = c.offline;
        ASSERT_EQ(Start(), 0) << c.what;
        const Poll poll = GetStatus(c.enableGetStatusErr);
        EXPECT_EQ(poll.result, 1) << c.what;
        EXPECT_EQ(poll.real, 0) << c.what;
        EXPECT_EQ(poll.simple, 11) << c.what << ": the default row of kind 0";
        EXPECT_EQ(trace.LastErrorStatus(), c.errorStatus) << c.what;
        EXPECT_EQ(ComStatus(), c.comStatusAfter) << c.what;
        PrMonitoringEnd();
    }
    m_queue.offline = false;
}

struct ModelCase {
    const char* deviceId;
    int expected;
};

// The device ID's model against the driver's "ZJ5000", without regard to case.
TEST_F(MonitoringBranches, ModelComparisonIgnoresCase) {
    const ModelCase cases[] = {
        {"MFG:KAVRO;MDL:ZJ5000;", 1},  {"MFG:KAVRO;MDL:zj5000;", 1}, {"MDL:Zj5000;CMD:BDC;", 1},
        {"MFG:KAVRO;MDL:ZJ5000X;", 2}, {"MFG:KAVRO;MDL:ZJ500;", 2},  {"MFG:KAVRO;CMD:BDC;", 0},
    };
    for (const ModelCase& c : cases) {
        zel::BdApiBase().ForgetCachesForTests();
        ScopedScenario scenario(
            Printer(kStatusChannel, "text @BDC ST\\r\\nST:04;\\x0C", "", c.deviceId));
        ASSERT_EQ(Start(), 0) << c.deviceId;
        EXPECT_EQ(PrCheckModelID(), c.expected) << c.deviceId;
        PrMonitoringEnd();
    }
}

}  // namespace
}  // namespace zeltest
