// The rules behind the status window's actions: matching the printer's job before a reset, the
// retries of a busy reset, help contexts, the ink monitor's notices and the print queue request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "window/help_context.h"
#include "window/ink_monitor_rules.h"
#include "window/print_queue_request.h"
#include "window/reset_rules.h"

namespace {

// Zero-initialised buffers of the sizes the reset rules use, so a zero follows any shorter text.
struct HostName {
    uint8_t data[zel::kHostInfoDataBytes] = {};
    char jobName[zel::kStatusJobNameBytes] = {};
};

// Copies exactly hostBytes of host with no zero added, and clips the job name so its last byte
// stays zero.
HostName Names(const char* host, size_t hostBytes, const char* job) {
    HostName names;
    std::memcpy(names.data, host, hostBytes);
    std::memcpy(names.jobName, job, std::min(std::strlen(job), sizeof(names.jobName) - 1));
    return names;
}

TEST(ResetRules, JobNameMatchesByTypeWithinTheBuffers) {
    const HostName same = Names("Report", 6, "Report");
    EXPECT_TRUE(zel::HostJobNameMatches(1, same.data, 6, same.jobName));
    EXPECT_TRUE(zel::HostJobNameMatches(2, same.data, 6, same.jobName));

    // Type 1 compares only the given length; other types the whole texts.
    const HostName longer = Names("Report", 6, "Report (copy)");
    EXPECT_TRUE(zel::HostJobNameMatches(1, longer.data, 6, longer.jobName));
    EXPECT_FALSE(zel::HostJobNameMatches(2, longer.data, 6, longer.jobName));
    // Same length but different text: no match, even for type 1.
    EXPECT_FALSE(zel::HostJobNameMatches(1, Names("Repast", 6, "Report").data, 6,
                                         Names("Repast", 6, "Report").jobName));

    // A length byte beyond the 32 data bytes compares those 32 and reads nothing further.
    char full[zel::kHostInfoDataBytes];
    std::memset(full, 'A', sizeof(full));
    // Every data byte is A, with no zero after them.
    const HostName filled = Names(full, sizeof(full), "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    EXPECT_TRUE(zel::HostJobNameMatches(1, filled.data, 200, filled.jobName));
    // Host data without a terminator counts as 32 characters.
    EXPECT_TRUE(zel::HostJobNameMatches(2, filled.data, 0, filled.jobName));
}

// A retry is asked only when ready, with BUSY or NA, and with fewer than three resets sent; the
// count then comes back unchanged. It stays 3 when the limit is reached, and it drops to 0 for OK,
// not ready, a failed result or any other reply.
TEST(ResetRules, BusyRepliesAreRetriedUntilThreeResetsWereSent) {
    struct Case {
        bool ready;
        int result;
        const char* reply;
        int countBefore;
        int countAfter;
        bool again;
    } cases[] = {
        {true, 8, "rj:BUSY;", 1, 1, true},   {true, 6, "rj:NA;", 2, 2, true},
        {true, 8, "rj:BUSY;", 3, 3, false},  {true, 6, "rj:OK;", 2, 0, false},
        {false, 8, "rj:BUSY;", 1, 0, false}, {true, -10, "", 2, 0, false},
        {true, 5, "other", 1, 0, false},
    };
    for (const Case& c : cases) {
        const zel::ResetReplyDecision decision =
            zel::DecideResetReply(c.ready, c.result, c.reply, c.countBefore);
        EXPECT_EQ(decision.retryCount, c.countAfter) << c.reply << " " << c.countBefore;
        EXPECT_EQ(decision.sendAgain, c.again) << c.reply << " " << c.countBefore;
    }
}

TEST(HelpContext, HexadecimalAfterZeroXElseDecimal) {
    // A 0x or 0X prefix reads hex, and any bad digit gives 0; otherwise the text is read as
    // decimal with a sign. Empty text and hex too large both give 0.
    EXPECT_EQ(zel::ParseHelpContext(L"0x0201"), 0x201);
    EXPECT_EQ(zel::ParseHelpContext(L"0XfF"), 0xFF);
    EXPECT_EQ(zel::ParseHelpContext(L"0x12g4"), 0);
    EXPECT_EQ(zel::ParseHelpContext(L"1234"), 1234);
    EXPECT_EQ(zel::ParseHelpContext(L"-5"), -5);
    EXPECT_EQ(zel::ParseHelpContext(L""), 0);
    EXPECT_EQ(zel::ParseHelpContext(L"0xFFFFFFFFFF"), 0);
    // Only a path ending in .CHM counts; a bare chm without the dot does not.
    EXPECT_TRUE(zel::IsHtmlHelpFile(L"C:\\Help\\ZJ5000.CHM"));
    EXPECT_FALSE(zel::IsHtmlHelpFile(L"C:\\Help\\ZJ5000.HLP"));
    EXPECT_FALSE(zel::IsHtmlHelpFile(L"chm"));
}

// The levels set InkCount, while the codes fill InkCode from index 0 on their own.
zel::StatusRecord Inks(std::initializer_list<int> codes, std::initializer_list<int> levels) {
    zel::StatusRecord record{};
    int i = 0;
    for (int code : codes) record.InkCode[i++] = static_cast<uint16_t>(code);
    i = 0;
    for (int level : levels) record.Ink[i++] = static_cast<uint8_t>(level);
    record.InkCount = static_cast<uint8_t>(i);
    return record;
}

TEST(InkMonitorRules, EmptyInksWithTheInkOutErrorAndLowWarningsByInk) {
    EXPECT_STREQ(zel::InkMonitorColorName(1), L"BK");
    EXPECT_STREQ(zel::InkMonitorColorName(7), L"LM");
    EXPECT_EQ(zel::InkMonitorColorName(2), nullptr);

    // Error 5 gives E notices for the inks at 0 in ink order, indexes 0 and 2. L notices then
    // follow the order of the warnings: 19 gives index 3 and 17 gives index 1, while 40 gives
    // none.
    zel::StatusRecord record = Inks({1, 3, 4, 5}, {0, 40, 0, 10});
    record.ErrorCode = 5;
    record.WarningCount = 3;
    record.Warning[0] = 19;  // ink 3
    record.Warning[1] = 40;  // not an ink warning
    record.Warning[2] = 17;  // ink 1
    const std::vector<zel::InkMonitorNotice> notices = zel::InkMonitorNotices(record, 4);
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[0].kind, L'E');
    EXPECT_EQ(notices[0].inkIndex, 0);
    EXPECT_EQ(notices[1].inkIndex, 2);
    EXPECT_EQ(notices[2].kind, L'L');
    EXPECT_EQ(notices[2].inkIndex, 3);
    EXPECT_EQ(notices[3].inkIndex, 1);

    // Without the ink-out error an empty ink gets no notice; a warning for an ink beyond the
    // model's count neither.
    record.ErrorCode = 0;
    // Error 0 drops both E notices and count 2 drops index 3, leaving only index 1.
    EXPECT_EQ(zel::InkMonitorNotices(record, 2).size(), 1u);
}

TEST(InkMonitorRules, TheModelsInkCountIsBoundedBySixMeters) {
    EXPECT_EQ(zel::BoundedInkCount(4), 4);
    EXPECT_EQ(zel::BoundedInkCount(10), 6);
    EXPECT_EQ(zel::BoundedInkCount(1000), 6);
    EXPECT_EQ(zel::BoundedInkCount(-3), 0);
    zel::StatusRecord record{};
    record.ErrorCode = 5;  // every ink at 0
    // InkCount is 0 here, yet six E notices come out, so notices follow the bounded model count
    // and not the record's ink count.
    EXPECT_EQ(zel::InkMonitorNotices(record, 1000).size(), 6u);
}

TEST(PrintQueueRequest, CountedNamesTheWindowAndTheQueueOption) {
    // Each text is preceded by its character count, so a twelve-character name gives /P12; the
    // window handle 0x1234 is written in decimal as 4660.
    EXPECT_EQ(
        zel::PrintQueueParameterText(L"KAVRO ZJ5000", L"KAVRO ZJ5000 series", L"ZJ5000", 0x1234),
        L"/P12 \"KAVRO ZJ5000\"\n/D19 \"KAVRO ZJ5000 series\"\n/M6 \"ZJ5000\"\n"
        L"/HWND \"4660\"\n/SPL");
}

}  // namespace
