// The status channel threads against the simulated printer, with short periods: the messages
// their window receives and what they leave in the printer's key.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "comm/bd_stat_channel.h"
#include "comm/detail_bd_status.h"
#include "comm/status_messages.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/status_store.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"

namespace zeltest {
namespace {

using zel::CDetailBdStatus;
using zel::WM_RESULT_BDDEVICEID;
using zel::WM_RESULT_BDSTATUS;
using zel::WM_RESULT_BDSTCHANNEL;

// Four seconds, several times the one-second period the tests set, so each wait can span more than
// one poll.
constexpr DWORD kWaitMs = 4000;

class StatusThread : public ::testing::Test {
  protected:
    // Every test starts with no stored "Status" or channel value and with ComStatus "taken", so a
    // reply found afterwards can only come from that test's poller.
    void SetUp() override {
        EnsureSampleDriver();
        zel::BdApiBase().ForgetCachesForTests();
        m_keyPath = SamplePrinterKey();
        ASSERT_FALSE(m_keyPath.empty());
        zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false, KEY_ALL_ACCESS);
        RegDeleteValueW(key.Handle(), zel::layout::kStatus);
        RegDeleteValueW(key.Handle(), zel::layout::kChannel);
        // The printing-side test shows that only "fresh" makes the poller take a stored reply, so
        // "taken" here leaves the poller reading the simulated printer.
        zel::WriteComStatus(m_keyPath, zel::kComStatusTaken);
    }

    // A poller of the sample printer that polls every second.
    static void Prepare(CDetailBdStatus* poller) {
        // A failed ASSERT in this helper returns from Prepare only, not from the calling test,
        // which then goes on with a poller that was not initialized.
        ASSERT_TRUE(poller->Initialize(kSamplePrinter, kSamplePort, kSampleModel, kSamplePrinter));
        poller->SetLocalPeriod(1);
        poller->SetNetworkPeriod(1);
    }

    // Returns the stored reply as raw bytes, or an empty string when the value is absent.
    std::string StoredStatus() const {
        zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false);
        DWORD size = 0;
        const auto bytes = key.QueryStatus(&size);
        // The string is built from the returned size, so carriage returns, a form feed and a
        // missing terminator are all kept exactly as stored.
        return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : "";
    }

    std::wstring m_keyPath;
    // The window the pollers post their results to; WaitFor and Collect read what reached it.
    MessageSink m_sink;
};

// Covers a refused second start, two status reports one period apart, what the poller leaves in
// the key, and a restart after a stop.
TEST_F(StatusThread, PollsStoresTheReplyAndReportsEachRead) {
    ScopedScenario scenario(SampleScenario());
    CDetailBdStatus poller(L"", zel::kBdKindPrinter, kSamplePrinter);
    Prepare(&poller);
    ASSERT_TRUE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr));
    EXPECT_FALSE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr))
        << "a running poller is not started twice";
    int result = 0;
    ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTATUS, kWaitMs, &result));
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTATUS, kWaitMs, &result)) << "and again a period later";
    // After EndStatusThread returns, IsRunning must already be false, so the checks below see the
    // thread's final writes.
    poller.EndStatusThread(1);
    EXPECT_FALSE(poller.IsRunning());
    EXPECT_EQ(StoredStatus(), kSampleReply);
    zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false);
    // The default of 0 is returned when the value is missing, so 0x4 shows that the poller stored
    // a channel.
    EXPECT_EQ(key.QueryDword(zel::layout::kChannel, 0), 0x4u);

    // A stopped poller starts again.
    ASSERT_TRUE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr));
    // The earlier stop must leave the poller in a state that StartStatusThread accepts again.
    EXPECT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTATUS, kWaitMs));
}

TEST_F(StatusThread, StoresWhatThePrinterSentNotTheSizeItAnnounced) {
    // The reply is 18 bytes (7 + 2 + 6 + 2 + 1), while the scenario announces 64, so the stored
    // value must be cut to the bytes actually received.
    const std::string sent("@BDC ST\r\nST:04;\r\n\x0C");
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ5000;", "channel 0x4 mode 0x4\n",
                                           "status 0 text @BDC ST\\r\\nST:04;\\r\\n\\x0C\n"
                                           "announce 64\n"));
    CDetailBdStatus poller(L"", zel::kBdKindPrinter, kSamplePrinter);
    Prepare(&poller);
    ASSERT_TRUE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr));
    int result = 0;
    ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTATUS, kWaitMs, &result));
    poller.EndStatusThread(1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(StoredStatus(), sent);
}

TEST_F(StatusThread, AnotherModelIsReportedAtEveryPollAndNothingIsRead) {
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ9999;"));
    CDetailBdStatus poller(L"", zel::kBdKindPrinter, kSamplePrinter);
    Prepare(&poller);
    ASSERT_TRUE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr));
    // With a one-second period, 3200 ms leaves room for about three polls, and the test requires
    // at least two of them.
    const auto messages = m_sink.Collect(3200);
    poller.EndStatusThread(1);
    int mismatches = 0;
    for (const PostedMessage& m : messages) {
        EXPECT_EQ(m.message, WM_RESULT_BDDEVICEID);
        EXPECT_EQ(m.result, -2);
        ++mismatches;
    }
    EXPECT_GE(mismatches, 2);
    // A model mismatch stops each poll before any status is read, so nothing is stored.
    EXPECT_EQ(StoredStatus(), "");
}

// Each case has its own block, so the first scenario and poller are gone before the second
// scenario starts.
TEST_F(StatusThread, ABusyPrinterAndAPrinterWithoutStatusChannel) {
    {
        ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ5000;", "channel 0x4 mode 0x4\n",
                                               "fault BDGetStatus return -17\n"));
        CDetailBdStatus poller(L"", zel::kBdKindPrinter, kSamplePrinter);
        Prepare(&poller);
        ASSERT_TRUE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr));
        int result = 0;
        ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTATUS, kWaitMs, &result));
        // The injected BDGetStatus fault reaches the window as -2 in a status message, not as a
        // device-id message.
        EXPECT_EQ(result, -2);
    }
    {
        ScopedScenario scenario(
            SampleScenario("MFG:KAVRO;MDL:ZJ5000;", "channel 0x10000005 mode 0x3\n"));
        CDetailBdStatus poller(L"", zel::kBdKindPrinter, kSamplePrinter);
        Prepare(&poller);
        ASSERT_TRUE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr));
        int result = 0;
        ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTCHANNEL, kWaitMs, &result));
        // This channel differs from the 0x4 the other scenarios use, and it yields a channel
        // message of -1 at each poll instead of a status.
        EXPECT_EQ(result, -1);
        ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTCHANNEL, kWaitMs, &result)) << "every period";
        EXPECT_EQ(result, -1);
    }
}

// While a job prints, the printing side polls and leaves "ComStatus" 1 beside a fresh "Status";
// the poller takes it over (2) and reports it once.
TEST_F(StatusThread, WhilePrintingTheReplyComesFromThePrintersKey) {
    ScopedScenario scenario(SampleScenario());
    // The named mapping makes the printer count as printing, so the poller takes the reply stored
    // in the key instead of asking the printer.
    HANDLE marker = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                       L"ZLMS_KAVRO ZJ5000 series");
    ASSERT_NE(marker, nullptr);
    const BYTE reply[] = "@BDC ST\r\nST:03;\r\n";
    // sizeof counts the literal's terminator, so minus 1 stores exactly 17 bytes.
    ASSERT_TRUE(zel::StoreStatusReply(m_keyPath, reply, sizeof(reply) - 1, 0x4));
    ASSERT_TRUE(zel::WriteComStatus(m_keyPath, zel::kComStatusFresh));

    CDetailBdStatus poller(L"", zel::kBdKindPrinter, kSamplePrinter);
    Prepare(&poller);
    ASSERT_TRUE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr));
    int result = 0;
    ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTATUS, kWaitMs, &result));
    EXPECT_EQ(result, 1);
    DWORD comStatus = 0;
    ASSERT_TRUE(zel::ReadComStatus(m_keyPath, &comStatus));
    EXPECT_EQ(comStatus, zel::kComStatusTaken);
    // Taken: nothing more is posted until the printing side stores another reply.
    EXPECT_TRUE(m_sink.Collect(2200).empty());
    zel::WriteComStatus(m_keyPath, zel::kComStatusOffline);
    ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDDEVICEID, kWaitMs, &result));
    // An offline ComStatus is reported as a device-id message with -4.
    EXPECT_EQ(result, -4);
    poller.EndStatusThread(1);
    CloseHandle(marker);
    // The comparison works as a C string only because exactly the 17 bytes were stored, without a
    // terminator.
    EXPECT_EQ(StoredStatus(), reinterpret_cast<const char*>(reply)) << "the stored reply stays";
}

// The event is manual-reset and starts unsignaled, so one callback is enough for the wait; the
// test closes it itself.
struct CallbackLog {
    UINT message = 0;
    int result = 0;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

// Keeps only the last message and result, then releases the test's wait; the fourth argument is
// ignored.
void CALLBACK RecordCallback(void* userData, UINT message, int result, int) {
    auto* log = static_cast<CallbackLog*>(userData);
    log->message = message;
    log->result = result;
    SetEvent(log->done);
}

TEST_F(StatusThread, TheBaseChannelReadsOnceAndReportsToACallback) {
    ScopedScenario scenario(SampleScenario());
    CallbackLog log;
    zel::CBdStatChannel channel(L"", zel::kBdKindPrinter, kSamplePrinter);
    // Here no window is given, so the result arrives only through the callback and its user data.
    ASSERT_TRUE(channel.StartStatusThread(nullptr, &RecordCallback, &log));
    ASSERT_EQ(WaitForSingleObject(log.done, kWaitMs), WAIT_OBJECT_0);
    channel.EndStatusThread(1);
    EXPECT_EQ(log.message, WM_RESULT_BDSTATUS);
    EXPECT_EQ(log.result, 1);
    // LastReply holds the bytes of the single read, matched against the scenario's reply.
    EXPECT_EQ(std::string(channel.LastReply().begin(), channel.LastReply().end()), kSampleReply);
    CloseHandle(log.done);
}

// Told to stop, the poller leaves its wait at once and is joined; nothing is posted after.
TEST_F(StatusThread, StopsWhenToldEvenInTheMiddleOfALongPeriod) {
    ScopedScenario scenario(SampleScenario());
    CDetailBdStatus poller(L"", zel::kBdKindPrinter, kSamplePrinter);
    ASSERT_TRUE(poller.Initialize(kSamplePrinter, kSamplePort, kSampleModel, kSamplePrinter));
    // An hour-long period means only an interrupted wait can let EndStatusThread return quickly.
    poller.SetLocalPeriod(3600);
    ASSERT_TRUE(poller.StartStatusThread(m_sink.Window(), nullptr, nullptr));
    ASSERT_TRUE(m_sink.WaitFor(WM_RESULT_BDSTATUS, kWaitMs));
    poller.EndStatusThread(1);
    EXPECT_FALSE(poller.IsRunning());
    // Any message within 300 ms would show a poll that ran after the stop.
    EXPECT_TRUE(m_sink.Collect(300).empty());
}

}  // namespace
}  // namespace zeltest
