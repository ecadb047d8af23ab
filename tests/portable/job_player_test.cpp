/*
 * Checks JobPlayer, which plays a parsed Scenario of printers and timed jobs. Open takes a printer
 * name, matched without regard to case, and a job id, and returns a handle, or 0 for an unknown
 * printer. The other calls take that handle and a time, and they address jobs as kProgressJobBase
 * plus the job's place in the scenario. GetJobInfo answers from the last state at or before the
 * given time, and a deletion made through one handle shows through another.
 */
#include "kit/simprinter/job_player.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zelkit {
namespace {

// A scenario that fails to parse fails the test with the parser's message.
JobPlayer PlayerOf(const char* text) {
    Scenario scenario;
    std::string error;
    EXPECT_TRUE(ParseScenario(text, &scenario, &error)) << error;
    return JobPlayer(scenario);
}

// Reads a four-byte answer as a number in the host's byte order; a wrong size fails the test and
// gives 0.
uint32_t Number(const JobInfoRead& read) {
    uint32_t value = 0;
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.data.size(), 4u);
    if (read.data.size() == 4) std::memcpy(&value, read.data.data(), 4);
    return value;
}

// Job 7 runs until 5000, with states at 1000 and 3000. Job 9 starts at 2000 and raises wait bits
// 0x4 at 2500 and 0x100 at 4000.
constexpr char kTwoJobs[] =
    "printer KAVRO ZJ5000 series\n"
    "  job 7 First\n"
    "    ends 5000\n"
    "    at 1000 sheets 1/2 progress 10/100 remaining 30 status 0x8\n"
    "    at 3000 progress 70/100 remaining none\n"
    "  job 9 Second\n"
    "    starts 2000\n"
    "    wait 2500 0x4\n"
    "    wait 4000 0x100\n";

TEST(JobPlayer, JobsRunInTheirTimeAndTheCurrentOneIsTheJobOpenedFor) {
    JobPlayer player = PlayerOf(kTwoJobs);
    EXPECT_EQ(player.Open("No such printer", 7), 0);
    const int forSecond = player.Open("kavro zj5000 SERIES", 9);
    ASSERT_NE(forSecond, 0) << "the printer is named without regard to case";
    // Job id 42 is not in the scenario but still gets a handle.
    const int forOther = player.Open("KAVRO ZJ5000 series", 42);

    // While the handle's own job is not yet running, the first running job is current. Once job 7
    // has ended at 5000, that is job 9.
    EXPECT_EQ(player.CurrentJob(forSecond, 1000), kProgressJobBase) << "job 9 has not started";
    EXPECT_EQ(player.CurrentJob(forSecond, 2000), kProgressJobBase + 1);
    EXPECT_EQ(player.CurrentJob(forOther, 2000), kProgressJobBase) << "else the first that runs";
    EXPECT_EQ(player.CurrentJob(forOther, 5000), kProgressJobBase + 1) << "job 7 has ended";
    EXPECT_FALSE(player.TestJob(forOther, kProgressJobBase, 5000));
    EXPECT_FALSE(player.TestJob(forOther, kProgressJobBase + 2, 2000)) << "no third job";
    EXPECT_TRUE(player.Test(forOther, 2000));

    // Value 3 for field 201 deletes job 9 for every handle. With job 7 also ended, nothing runs
    // and CurrentJob gives 0.
    EXPECT_TRUE(player.SetJobInfo(forOther, kProgressJobBase + 1, 201, 3));
    EXPECT_FALSE(player.Test(forOther, 5000)) << "the deleted job no longer runs";
    EXPECT_EQ(player.CurrentJob(forSecond, 5000), 0u);

    // A second Close of the same handle fails, and the handle is no longer accepted afterwards.
    EXPECT_TRUE(player.Close(forOther));
    EXPECT_FALSE(player.Close(forOther));
    EXPECT_FALSE(player.TestJob(forOther, kProgressJobBase, 1000)) << "a closed handle";
}

TEST(JobPlayer, StatesCarryOverAndReadsFailBeforeTheFirstState) {
    JobPlayer player = PlayerOf(kTwoJobs);
    const int handle = player.Open("KAVRO ZJ5000 series", 7);
    const uint32_t job = kProgressJobBase;
    // At 500 no state has come yet, so reading field 103 fails. Field 3 gives the job's id 7 even
    // at time 0.
    EXPECT_FALSE(player.GetJobInfo(handle, job, 103, true, 8, 500).ok) << "no state yet";
    EXPECT_EQ(Number(player.GetJobInfo(handle, job, 104, true, 4, 1000)), 30u);
    const JobInfoRead progress = player.GetJobInfo(handle, job, 103, true, 8, 3000);
    ASSERT_TRUE(progress.ok);
    uint32_t values[2] = {};
    std::memcpy(values, progress.data.data(), 8);
    EXPECT_EQ(values[0], 70u);
    // The state at 3000 names no sheets, so the 1/2 from the state at 1000 carries over. Remaining
    // none makes field 104 fail instead of carrying the 30 over.
    const JobInfoRead sheets = player.GetJobInfo(handle, job, 102, true, 8, 3000);
    ASSERT_TRUE(sheets.ok);
    std::memcpy(values, sheets.data.data(), 8);
    EXPECT_EQ(values[1], 2u) << "sheets carry over";
    EXPECT_FALSE(player.GetJobInfo(handle, job, 104, true, 4, 3000).ok) << "remaining none";
    EXPECT_EQ(Number(player.GetJobInfo(handle, job, 3, true, 4, 0)), 7u);

    // A fixed answer needs its whole size, and says how much that is.
    const JobInfoRead tooSmall = player.GetJobInfo(handle, job, 103, true, 4, 3000);
    EXPECT_FALSE(tooSmall.ok);
    EXPECT_TRUE(tooSmall.sized);
    EXPECT_EQ(tooSmall.size, 8u);
    EXPECT_FALSE(player.GetJobInfo(handle, job, 999, true, 64, 3000).ok);
}

TEST(JobPlayer, PauseResumeAndWaitAcknowledgements) {
    JobPlayer player = PlayerOf(kTwoJobs);
    const int handle = player.Open("KAVRO ZJ5000 series", 9);
    const uint32_t first = kProgressJobBase;
    const uint32_t second = kProgressJobBase + 1;
    // Value 1 adds 0x10 to the status 0x8, and value 2 takes it away again. A handle opened for
    // job 9 can still act on the first job, and a job that does not exist is refused.
    EXPECT_TRUE(player.SetJobInfo(handle, first, 201, 1));
    EXPECT_EQ(Number(player.GetJobInfo(handle, first, 101, true, 4, 1000)), 0x18u);
    EXPECT_TRUE(player.SetJobInfo(handle, first, 201, 2));
    EXPECT_EQ(Number(player.GetJobInfo(handle, first, 101, true, 4, 1000)), 0x8u);
    EXPECT_FALSE(player.SetJobInfo(handle, kProgressJobBase + 5, 201, 1));

    // Field 203 is 0 before 2500, then 0x4 until those bits are written back through SetJobInfo.
    // After that, the 0x100 raised at 4000 shows.
    EXPECT_EQ(Number(player.GetJobInfo(handle, second, 203, true, 4, 2000)), 0u);
    EXPECT_EQ(Number(player.GetJobInfo(handle, second, 203, true, 4, 2500)), 0x4u);
    EXPECT_EQ(Number(player.GetJobInfo(handle, second, 203, true, 4, 3000)), 0x4u)
        << "pending until acknowledged";
    EXPECT_TRUE(player.SetJobInfo(handle, second, 203, 0x4));
    EXPECT_EQ(Number(player.GetJobInfo(handle, second, 203, true, 4, 3000)), 0u);
    EXPECT_EQ(Number(player.GetJobInfo(handle, second, 203, true, 4, 4000)), 0x100u);
}

TEST(JobPlayer, TextsAreUtf16CutToTheBuffer) {
    JobPlayer player = PlayerOf(
        "printer P\n"
        "  job 1 Br\\xc3\\xbcder\n"
        "    paper 1 2 3 Tray|Plain|A4\n");
    const int handle = player.Open("P", 1);
    const uint32_t job = kProgressJobBase;
    // Texts come as UTF-16LE with a closing zero when it fits. A 5-byte buffer takes two whole
    // characters and no zero, and one byte or no buffer fails.
    const JobInfoRead whole = player.GetJobInfo(handle, job, 23, true, 64, 0);
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.data, std::string("B\0r\0\xfc\0d\0e\0r\0\0\0", 14));
    const JobInfoRead cut = player.GetJobInfo(handle, job, 23, true, 5, 0);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.data, std::string("B\0r\0", 4)) << "no zero when the buffer is full";
    EXPECT_FALSE(player.GetJobInfo(handle, job, 23, false, 0, 0).ok);
    EXPECT_FALSE(player.GetJobInfo(handle, job, 23, true, 1, 0).ok) << "not one character";
    // The paper field gives the last of the |-separated names, and field 4 fails when there is no
    // host line.
    const JobInfoRead size = player.GetJobInfo(handle, job, 26, true, 64, 0);
    EXPECT_EQ(size.data, std::string("A\0"
                                     "4\0\0\0",
                                     6));
    EXPECT_FALSE(player.GetJobInfo(handle, job, 4, true, 64, 0).ok) << "no host line";
}

TEST(JobPlayer, Utf16OfBrokenAndWideSequences) {
    // A four-byte sequence becomes a surrogate pair, and a lead byte without its follower becomes
    // U+FFFD.
    EXPECT_EQ(Utf16LeBytes("\xf0\x9f\x98\x80"), std::string("\x3d\xd8\x00\xde", 4));
    EXPECT_EQ(Utf16LeBytes("\xc3"), std::string("\xfd\xff", 2));
}

}  // namespace
}  // namespace zelkit
