// Monitoring a printer through the exports, in the order the driver's programs call them, with
// the simulated printer, the sample driver and a stand-in for the spooler's queue.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "api/exports.h"
#include "api/notify_setting.h"
#include "comm/bd_api_base.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/status_store.h"
#include "tests/wine/kit_fixture.h"
#include "tests/wine/monitor_fixture.h"

namespace zeltest {
namespace {

// Adds the notice settings to the export fixture. SetUp switches categories "501" and "001" off,
// so each test starts with those notices silent and turns on only the ones it checks.
class Monitoring : public MonitoringExportsTest {
  protected:
    void SetUp() override {
        MonitoringExportsTest::SetUp();
        // When the base setup has already failed, the printer's key may be missing, so no settings
        // are written.
        if (HasFatalFailure()) return;
        SetNotify(L"501", 0);
        SetNotify(L"001", 0);
    }

    // Opens the printer's key without creating it and sets the sound switch to 1 on every call.
    // Only then is the "Notify" subkey created and the category written, so in these tests the
    // category value alone decides whether a notice is on.
    void SetNotify(const wchar_t* category, DWORD value) const {
        zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false, KEY_ALL_ACCESS);
        key.SetDword(zel::layout::kSoundNotifyEnable, 1);
        zel::RegistryKey notify(HKEY_CURRENT_USER, m_keyPath + L"\\Notify", true);
        notify.SetDword(category, value);
    }
};

// The whole sequence a driver program runs: start (twice), channel, model, timer, one poll and the
// end. After the poll it also checks what the poll left in the registry.
TEST_F(Monitoring, ThePollingSequenceAnswersTheStatusAndStoresTheReply) {
    ScopedScenario scenario(SampleScenario());
    // This category is turned on before Start, and with it the poll answers popup and sound as 1.
    SetNotify(L"001", 1);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Start(), 0) << "already running";
    // The value is preset so the checks prove that PrGetChannel wrote the channel (0x4 from the
    // sample scenario).
    DWORD channel = 0xFFFF;
    ASSERT_EQ(PrGetChannel(&channel), 0);
    EXPECT_EQ(channel, 0x4u);
    EXPECT_EQ(PrCheckModelID(), 1);
    // Preset to 7, so reading 0 afterwards shows the flag was written and not left as it was.
    int network = 7;
    EXPECT_EQ(PrGetTimerValue(channel, &network), 5) << "string 1340 of the resource library";
    EXPECT_EQ(network, 0);

    const Poll poll = GetStatus();
    EXPECT_EQ(poll.result, 1);
    EXPECT_EQ(poll.real, 1);
    EXPECT_EQ(poll.simple, 1);
    EXPECT_EQ(poll.printing, 1);
    EXPECT_EQ(poll.popup, 1);
    EXPECT_EQ(poll.sound, 1);
    EXPECT_EQ(ComStatus(), zel::kComStatusFresh);
    zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false);
    DWORD size = 0;
    const auto stored = key.QueryStatus(&size);
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.get()), size), kSampleReply);
    EXPECT_EQ(key.QueryDword(zel::layout::kChannel, 0), 0x4u);

    // Both ends return 0, matching the two starts. After them no reference to the BD library is
    // left and BDAPI.DLL is no longer loaded.
    EXPECT_EQ(PrMonitoringEnd(), 0);
    EXPECT_EQ(PrMonitoringEnd(), 0) << "an unpaired end gives nothing back";
    EXPECT_EQ(zel::BdApiBase().References(), 0);
    EXPECT_EQ(GetModuleHandleW(L"BDAPI.DLL"), nullptr) << "the last reference unloads it";
}

// Polls before any start and before any channel. Before Start, nothing is read and the result is
// -1. After Start without PrGetChannel, the poll takes the path with no channel: result 1, real 0
// and simple 11.
TEST_F(Monitoring, PollingBeforeStartOrBeforeAChannel) {
    ScopedScenario scenario(SampleScenario());
    const Poll early = GetStatus();
    EXPECT_EQ(early.result, -1) << "nothing was read";
    EXPECT_EQ(early.popup, 0xAA);
    EXPECT_EQ(early.real, -7);
    EXPECT_EQ(early.simple, -7);

    // An empty port name makes the start fail with 1.
    EXPECT_EQ(PrMonitoringStart(nullptr, kSamplePrinter, kSampleDriver, L"", kSampleModel, L"", L"",
                                nullptr),
              1)
        << "no port name";
    EXPECT_EQ(zel::BdApiBase().References(), 0) << "a failed start keeps no reference";
    EXPECT_EQ(GetStatus().result, -1);

    // PrGetChannel is deliberately not called here, so the polls below have no channel.
    ASSERT_EQ(Start(), 0);
    Poll poll = GetStatus();
    EXPECT_EQ(poll.result, 1);
    EXPECT_EQ(poll.real, 0);
    EXPECT_EQ(poll.simple, 11);
    EXPECT_EQ(ComStatus(), zel::kComStatusTaken) << "unchanged";
    m_queue.offline = true;
    poll = GetStatus();
    EXPECT_EQ(poll.result, 1);
    EXPECT_EQ(ComStatus(), zel::kComStatusOffline);
    m_queue.offline = false;
    // With "ComStatus" set to another model, simple is still 11.
    zel::WriteComStatus(m_keyPath, zel::kComStatusDifferentModel);
    poll = GetStatus();
    EXPECT_EQ(poll.simple, 11) << "status 16 has no row of kind 0";
}

struct FailureCase {
    const char* what;
    const char* fault;
    int enableGetStatusErr;
    bool offline;
    int result;
    int simple;
    DWORD comStatus;
};

TEST_F(Monitoring, FailuresOfTheStatusRead) {
    // Worked cases: -17 (busy) gives result -1 and leaves "ComStatus" alone. A return of 0 gives
    // result 0. A return of -1 is lost communication, with simple 11, or 14 when errors are
    // reported, or 12 with the offline status when the queue is offline.
    const FailureCase cases[] = {
        {"busy", "fault BDGetStatus return -17\n", 0, false, -1, -7, zel::kComStatusTaken},
        {"nothing sent", "fault BDGetStatus return 0\n", 0, false, 0, -7, zel::kComStatusTaken},
        {"lost", "fault BDGetStatus return -1\n", 0, false, 1, 11, zel::kComStatusFailed},
        {"lost, reported", "fault BDGetStatus return -1\n", 1, false, 1, 14,
         zel::kComStatusFailedReported},
        {"lost while offline", "fault BDGetStatus return -1\n", 1, true, 1, 12,
         zel::kComStatusOffline},
    };
    for (const FailureCase& c : cases) {
        ScopedScenario scenario(
            SampleScenario("MFG:KAVRO;MDL:ZJ5000;", "channel 0x4 mode 0x4\n", c.fault));
        // Resets "ComStatus" so each case's change starts from the same value.
        zel::WriteComStatus(m_keyPath, zel::kComStatusTaken);
        m_queue.offline = c.offline;
        ASSERT_EQ(Start(), 0) << c.what;
        DWORD channel = 0;
        ASSERT_EQ(PrGetChannel(&channel), 0) << c.what;
        const Poll poll = GetStatus(c.enableGetStatusErr);
        EXPECT_EQ(poll.result, c.result) << c.what;
        EXPECT_EQ(poll.simple, c.simple) << c.what;
        // Real is not checked for the busy case (result -1).
        if (c.result >= 0) {
            EXPECT_EQ(poll.real, 0) << c.what;
        }
        EXPECT_EQ(ComStatus(), c.comStatus) << c.what;
        PrMonitoringEnd();
    }
}

// A library may announce more room than its reply needs: what is stored is what it sent.
TEST_F(Monitoring, TheStoredReplyIsWhatThePrinterSentNotTheSizeItAnnounced) {
    // The reply is 18 bytes, while the scenario's "announce 64" makes the library announce 64. The
    // registry must hold exactly the 18 bytes.
    const std::string sent("@BDC ST\r\nST:04;\r\n\x0C");
    ASSERT_EQ(sent.size(), 18u);
    // The escapes inside the scenario text decode to the bytes of `sent`.
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ5000;", "channel 0x4 mode 0x4\n",
                                           "status 0 text @BDC ST\\r\\nST:04;\\r\\n\\x0C\n"
                                           "announce 64\n"));
    ASSERT_EQ(Start(), 0);
    DWORD channel = 0;
    ASSERT_EQ(PrGetChannel(&channel), 0);
    const Poll poll = GetStatus();
    EXPECT_EQ(poll.result, 1);
    EXPECT_EQ(poll.real, 1);
    zel::RegistryKey key(HKEY_CURRENT_USER, m_keyPath, false);
    DWORD size = 0;
    const auto stored = key.QueryStatus(&size);
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.get()), size), sent);
}

// The polls of one session share what they need from the driver's libraries: the utility
// library is loaded at the first poll that needs it, kept, and released when monitoring ends.
TEST_F(Monitoring, TheUtilityLibraryStaysLoadedForTheSession) {
    // The first channel listed is 0x10000005 with mode 0x3, and PrGetChannel settles on 0x4. The
    // reply carries WR:10, which gives real 20.
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ5000;",
                                           "channel 0x10000005 mode 0x3\nchannel 0x4 mode 0x4\n",
                                           "status 0 text @BDC ST\\r\\nST:04;WR:10;\\r\\n\\x0C\n"));
    ASSERT_EQ(Start(), 0);
    DWORD channel = 0;
    ASSERT_EQ(PrGetChannel(&channel), 0);
    // ZJUTIL.DLL is not loaded after start and channel; the first poll loads it.
    EXPECT_EQ(GetModuleHandleW(L"ZJUTIL.DLL"), nullptr);
    EXPECT_EQ(GetStatus().real, 20);
    const HMODULE utility = GetModuleHandleW(L"ZJUTIL.DLL");
    EXPECT_NE(utility, nullptr);
    EXPECT_EQ(GetStatus().real, 20);
    // The second poll gives the same answer and finds the same module handle. The end then leaves
    // ZJUTIL.DLL unloaded.
    EXPECT_EQ(GetModuleHandleW(L"ZJUTIL.DLL"), utility);
    EXPECT_EQ(PrMonitoringEnd(), 0);
    EXPECT_EQ(GetModuleHandleW(L"ZJUTIL.DLL"), nullptr);
}

// Category "501" is on, and the reply with WR:20 decodes to real 32 and simple 13. The first poll
// raises popup and sound, and the same status on the next poll raises neither.
TEST_F(Monitoring, ARepeatedPrintingWarningDoesNotNotifyTwice) {
    ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ5000;", "channel 0x4 mode 0x4\n",
                                           "status 1 text @BDC ST\\r\\nST:04;WR:20;\\x0C\n"));
    SetNotify(L"501", 1);
    ASSERT_EQ(Start(), 0);
    DWORD channel = 0;
    ASSERT_EQ(PrGetChannel(&channel), 0);
    Sleep(20);
    const Poll first = GetStatus();
    EXPECT_EQ(first.real, 32);
    EXPECT_EQ(first.simple, 13);
    EXPECT_EQ(first.printing, 1);
    EXPECT_EQ(first.popup, 1);
    EXPECT_EQ(first.sound, 1);
    const Poll second = GetStatus();
    EXPECT_EQ(second.result, 1);
    EXPECT_EQ(second.real, 32);
    EXPECT_EQ(second.popup, 0);
    EXPECT_EQ(second.sound, 0);
}

// Three parts. First, no listed channel qualifies, so the answer is 1 with channel 0, and model
// ZJ9999 differs (2). Second, a device ID without a model gives 0. Before PrGetChannel, timer 0x4
// answers 15 with network set to 1; once the channel is taken, the same number answers 5.
TEST_F(Monitoring, ChannelModelAndTimerAnswers) {
    {
        ScopedScenario scenario(SampleScenario("MFG:KAVRO;MDL:ZJ9999;",
                                               "channel 0x10000005 mode 0x3\n"
                                               "channel 0x10010003 mode 0x3\n"));
        ASSERT_EQ(Start(), 0);
        DWORD channel = 0xFFFF;
        EXPECT_EQ(PrGetChannel(&channel), 1) << "no channel with the status bit";
        EXPECT_EQ(channel, 0u);
        EXPECT_EQ(PrCheckModelID(), 2);
        PrMonitoringEnd();
    }
    {
        // Drops the caches held from the first part before the second scenario is used.
        zel::BdApiBase().ForgetCachesForTests();
        ScopedScenario scenario(SampleScenario("MFG:KAVRO;CMD:BDC;", "channel 0x4 mode 0x8004\n"));
        ASSERT_EQ(Start(), 0);
        EXPECT_EQ(PrCheckModelID(), 0) << "no model in the device ID";
        int network = 0;
        EXPECT_EQ(PrGetTimerValue(0x4, &network), 15) << "selected here on a network path";
        EXPECT_EQ(network, 1);
        DWORD channel = 0;
        ASSERT_EQ(PrGetChannel(&channel), 0);
        EXPECT_EQ(PrGetTimerValue(channel, &network), 5) << "the buffer's mode: not tripled";
        PrMonitoringEnd();
    }
    struct TimerCase {
        const char* text;
        int expected;
    };
    // "LocalMonitoringTimer" values and their answers. "30,60" gives 30 and "12" gives 12. Zero, a
    // sign, a leading blank, a blank before the comma, trailing letters and 2147483648 (one past
    // the largest int) all give -1.
    const TimerCase timers[] = {{"\"30,60\"", 30},  {"\"0\"", -1},   {"\"12\"", 12},
                                {"\"-5\"", -1},     {"\"7x\"", -1},  {"\" 30\"", -1},
                                {"\"30 ,60\"", -1}, {"\"+30\"", -1}, {"\"2147483648\"", -1}};
    for (const TimerCase& t : timers) {
        ScopedInstallData installData({{"LocalMonitoringTimer", t.text}});
        ScopedScenario scenario(SampleScenario());
        ASSERT_EQ(Start(), 0);
        DWORD channel = 0;
        ASSERT_EQ(PrGetChannel(&channel), 0);
        int network = 0;
        EXPECT_EQ(PrGetTimerValue(channel, &network), t.expected) << t.text;
        PrMonitoringEnd();
    }
}

// 0 for the known printer with its port. 1 when the port is empty or every argument is null.
TEST_F(Monitoring, ReleaseRegistryTellsWhetherThePrinterIsKnown) {
    EXPECT_EQ(PrReleaseRegistry(kSamplePrinter, kSampleDriver, kSamplePort, kSampleModel), 0);
    EXPECT_EQ(PrReleaseRegistry(kSamplePrinter, kSampleDriver, L"", kSampleModel), 1);
    EXPECT_EQ(PrReleaseRegistry(nullptr, nullptr, nullptr, nullptr), 1);
}

// Category 12 is on, so both outputs are 1. Category 501 is off from SetUp, and its sound is 0
// although the sound switch is 1. An unknown printer returns 1 and zeroes both outputs, which are
// preset to 9 to show they were written.
TEST_F(Monitoring, NotifySettingReadsTheCategoryAndTheSoundSwitch) {
    SetNotify(L"012", 1);
    int sound = 9;
    int notify = 9;
    EXPECT_EQ(zel::GetNotifySetting(kSamplePrinter, kSamplePort, 12, &sound, &notify), 0);
    EXPECT_EQ(notify, 1);
    EXPECT_EQ(sound, 1);
    EXPECT_EQ(zel::GetNotifySetting(kSamplePrinter, kSamplePort, 501, &sound, &notify), 0);
    EXPECT_EQ(notify, 0);
    EXPECT_EQ(sound, 0) << "no sound where there is no notice";
    EXPECT_EQ(zel::GetNotifySetting(L"No such printer", kSamplePort, 12, &sound, &notify), 1);
    EXPECT_EQ(notify, 0);
    EXPECT_EQ(sound, 0);
}

// A caller's view: the library loaded by name and its exports found by name.
TEST(MonitoringLibrary, ExportsAnswerThroughTheLoadedLibrary) {
    // This test has no fixture, so it installs the sample driver and its install data itself.
    EnsureSampleDriver();
    ScopedInstallData installData({});
    ScopedScenario scenario(SampleScenario());
    HMODULE library = LoadLibraryW(L"zelmon.dll");
    ASSERT_NE(library, nullptr);
    auto bind = [&](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(library, name));
    };
    const auto start = reinterpret_cast<PrMonitoringStartFn>(bind("PrMonitoringStart"));
    const auto getChannel = reinterpret_cast<PrGetChannelFn>(bind("PrGetChannel"));
    const auto checkModel = reinterpret_cast<PrCheckModelIDFn>(bind("PrCheckModelID"));
    const auto getTimer = reinterpret_cast<PrGetTimerValueFn>(bind("PrGetTimerValue"));
    const auto getStatus = reinterpret_cast<PrGetStatusFn>(bind("PrGetStatus"));
    const auto end = reinterpret_cast<PrMonitoringEndFn>(bind("PrMonitoringEnd"));
    const auto release = reinterpret_cast<PrReleaseRegistryFn>(bind("PrReleaseRegistry"));
    // All seven exports must resolve before any is called.
    ASSERT_TRUE(start && getChannel && checkModel && getTimer && getStatus && end && release);
    ASSERT_EQ(
        start(nullptr, kSamplePrinter, kSampleDriver, kSamplePort, kSampleModel, L"", L"", nullptr),
        0);
    DWORD channel = 0;
    ASSERT_EQ(getChannel(&channel), 0);
    EXPECT_EQ(checkModel(), 1);
    int network = 0;
    EXPECT_EQ(getTimer(channel, &network), 5);
    BYTE popup = 0, sound = 0, printing = 0;
    int real = 0, simple = 0;
    EXPECT_EQ(getStatus(0, &popup, &sound, &printing, &real, &simple), 1);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(end(), 0);
    EXPECT_EQ(release(kSamplePrinter, kSampleDriver, kSamplePort, kSampleModel), 0);
    // Freed only after the end and the release have both returned.
    FreeLibrary(library);
}

}  // namespace
}  // namespace zeltest
