/*
 * Checks the readable text made from printer status replies and watch records. DescribeStatus
 * turns a binary or a semicolon-separated text reply into one line per field, or into a
 * cannot-decode reason; InkLevelsText gives the short ink part that DescribeWatchSample appends,
 * and DescribeWatchJob and JobPercent word a job's progress.
 */
#include "tools/zelquery/query_result_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/portable/zelquery_sample_reply.h"

namespace zelquery {
namespace {

// The length is passed along with the bytes, so the zero bytes inside a binary reply are kept
// rather than ending the data.
std::string Describe(const std::string& reply) {
    return DescribeStatus(reinterpret_cast<const unsigned char*>(reply.data()), reply.size());
}

TEST(ZelqueryText, DescribesEveryFieldOfADecodedReply) {
    EXPECT_EQ(Describe(kSampleBinaryReply),
              "status code: 0x04\n"
              "error code: none\n"
              "inks: 2\n"
              "  ink 1: code 0x0005, colour 0x0000, level: 100%\n"
              "  ink 2: code 0x0005, colour 0x0003, level: not known (255)\n"
              "warnings: 0x10 0x11\n"
              "cancelled: no\n"
              "job: 0x12345678 \"Doc\"\n");
}

TEST(ZelqueryText, TextRepliesShowLevelsAndTheirWords) {
    // The text form: the expected lines show the IQ field giving three inks, one as a percent and
    // two with values 253 and 254 worded instead, and CA:81 read as cancelled.
    const std::string text = Describe("@BDC ST\r\nST:04;ER:02;IQ:4BCIRE;CA:81;\x0c");
    EXPECT_NE(text.find("status code: 0x04\nerror code: 0x02\ninks: 3\n"), std::string::npos);
    EXPECT_NE(text.find("  ink 1: level: 75%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  ink 2: level: cartridge to be checked (253)\n"), std::string::npos);
    EXPECT_NE(text.find("  ink 3: level: empty or wrong cartridge (254)\n"), std::string::npos);
    EXPECT_NE(text.find("cancelled: yes\n"), std::string::npos);
}

TEST(ZelqueryText, ARefusedReplyGivesTheReason) {
    // Only 15 bytes arrive, fewer than the reply declares, so no field is described, only the
    // reason.
    EXPECT_EQ(Describe(std::string("@BDC ST2\r\n\x09\x00\x01\x01\x04", 15)),
              "cannot decode: declared length beyond the bytes received\n");
    EXPECT_EQ(Describe("hello"), "cannot decode: not a status reply of a known form\n");
    EXPECT_EQ(DescribeQueryFailure(-57),
              "The printer's model is not the model its driver is made for.");
}

TEST(ZelqueryText, WatchLinesNameTheStatusTheAdviceAndTheInks) {
    const std::string reply = "@BDC ST\r\nST:04;IQ:4BRena00;\x0C";
    const std::string inks =
        InkLevelsText(reinterpret_cast<const unsigned char*>(reply.data()), reply.size());
    EXPECT_EQ(inks, "ink 75 E - 0");
    EXPECT_EQ(InkLevelsText(nullptr, 0), "ink n/a");

    WatchSample sample;
    sample.result = 1;
    sample.realStatusNo = 5;
    sample.simpleStatusNo = 3;
    sample.popup = true;
    sample.printing = 2;
    sample.inks = inks;
    EXPECT_EQ(DescribeWatchSample(sample),
              "status 5, simple 3, printing, pop-up yes, sound no, ink 75 E - 0");
    // Status 0 reads as an error status and printing 0 as no record, while an empty inks text
    // drops its part along with the comma before it.
    sample.realStatusNo = 0;
    sample.simpleStatusNo = 11;
    sample.printing = 0;
    sample.inks.clear();
    EXPECT_EQ(DescribeWatchSample(sample),
              "error status, simple 11, no record, pop-up yes, sound no");
    // A nonpositive result replaces the whole line, showing the code when negative; the other
    // fields are then not described.
    sample.result = -1;
    EXPECT_EQ(DescribeWatchSample(sample), "no status (-1)");
    sample.result = 0;
    EXPECT_EQ(DescribeWatchSample(sample), "nothing received");
}

TEST(ZelqueryText, JobLinesTellWhatTheInterfaceAnsweredAndLeaveOutTheRest) {
    WatchJob job;
    job.printing = true;
    job.spoolerJobId = 12;
    job.document = "Quarterly report";
    job.sheetsKnown = true;
    job.sheet = 2;
    job.sheets = 3;
    job.progressKnown = true;
    job.done = 3;
    job.total = 5;
    job.remainingKnown = true;
    job.remainingSeconds = 10;
    // All three optional parts appear: the sheet, the percent from done over total (3 of 5 gives
    // 60), and the remaining seconds.
    EXPECT_EQ(DescribeWatchJob(job),
              "job 12 \"Quarterly report\": sheet 2 of 3, 60%, about 10 s left");
    job.paused = true;
    job.remainingKnown = false;
    EXPECT_EQ(DescribeWatchJob(job), "job 12 \"Quarterly report\": sheet 2 of 3, 60%, paused");

    // A total of 0 gives no percentage; progress past the total is all done, even where done
    // times 100 would not fit 32 bits.
    const struct {
        unsigned long done, total;
        int percent;
    } cases[] = {
        {0, 0, -1}, {7, 0, -1}, {9, 4, 100}, {4000000000UL, 4000000000UL, 100}, {1, 3, 33}};
    // -1 marks no percentage; 9 of 4 is capped at 100 and 1 of 3 gives 33.
    for (const auto& c : cases) {
        job.done = c.done;
        job.total = c.total;
        EXPECT_EQ(JobPercent(job), c.percent) << c.done << "/" << c.total;
    }
    job.progressKnown = false;
    job.sheetsKnown = false;
    job.paused = false;
    EXPECT_EQ(DescribeWatchJob(job), "job 12 \"Quarterly report\"");
    job.printing = false;
    EXPECT_EQ(DescribeWatchJob(job), "no job printing");
}

}  // namespace
}  // namespace zelquery
