/*
 * Checks the scenario text parser and the lookups tests run against its result. Each test parses a
 * small scenario string with ParseScenario and then queries the resulting Scenario through
 * StatusAt, FindFault, JobStateAt and TakeDueWaitReasons, or checks that a broken text fails.
 * Error tests compare only the start of the message, which names the line number and the keyword
 * at fault. The timed lookups all take a millisecond offset and return the entry in force at that
 * moment, or null when none is.
 */
#include "kit/simprinter/scenario.h"

#include <gtest/gtest.h>

namespace zelkit {
namespace {

TEST(SimScenario, ReadsPrintersChannelsTimedStatusesRepliesAndFaults) {
    Scenario scenario;
    std::string error;
    // The leading "fault" line comes before any printer, so it is scenario-wide; the one under
    // "printer Second" belongs only to that printer. Escapes such as \r\n and \x02 in text values
    // are turned into raw bytes.
    ASSERT_TRUE(
        ParseScenario("# two printers\n"
                      "fault BDInitialize return -1\n"
                      "printer KAVRO ZJ5000 series\n"
                      "  port USB001\n"
                      "  deviceid MFG:KAVRO;MDL:ZJ5000;\n"
                      "  channel 0x4 mode 0x4\n"
                      "  status 0 text @BDC ST\\r\\nST:04;\n"
                      "  status 2500 hex 40 42 00\n"
                      "  reply st\\x02 text OK\n"
                      "  fault BDGetStatus raise 0xC0000005\n"
                      "printer Second\n"
                      "  fault BDGetStatus crash\n",
                      &scenario, &error))
        << error;
    ASSERT_EQ(scenario.printers.size(), 2u);
    const SimPrinter& first = scenario.printers[0];
    EXPECT_EQ(first.name, "KAVRO ZJ5000 series");
    EXPECT_EQ(first.port, "USB001");
    ASSERT_EQ(first.channels.size(), 1u);
    EXPECT_EQ(first.channels[0].mode, 0x4);
    EXPECT_EQ(StatusAt(first, 0)->bytes, "@BDC ST\r\nST:04;");
    // A status stays in force until the next one's time: 2499 still sees the status from 0, and
    // 2500 switches to the hex one.
    EXPECT_EQ(StatusAt(first, 2499)->bytes, "@BDC ST\r\nST:04;");
    EXPECT_EQ(StatusAt(first, 2500)->bytes, std::string("@B\0", 3));
    EXPECT_EQ(first.replies[0].commandPrefix, "st\x02");
    EXPECT_EQ(FindFault(scenario, &first, "BDGetStatus")->code, 0xC0000005u);
    EXPECT_EQ(FindFault(scenario, &scenario.printers[1], "BDGetStatus")->kind,
              SimFault::Kind::Crash);
    // Passing nullptr as the printer finds only scenario-wide faults, such as the top-level
    // BDInitialize line.
    EXPECT_EQ(FindFault(scenario, nullptr, "BDInitialize")->value, -1);
    EXPECT_EQ(FindFault(scenario, &first, "BDOpenChannel"), nullptr);
}

TEST(SimScenario, NamesTheLineOfAnError) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"port USB001\n", "line 1: this line belongs"},
        {"printer P\nchannel 4\n", "line 2: channel needs"},
        {"printer P\nstatus 10 text a\nstatus 5 text b\n", "line 3: statuses must be"},
        {"printer P\nstatus 0 text bad\\q\n", "line 2: status needs"},
        {"printer P\nstatus 0 hex 4\n", "line 2: status needs"},
        {"fault BDGetStatus explode\n", "line 1: fault needs"},
        {"fault BDGetStatus return -1 from\n", "line 1: fault needs"},
        {"fault BDGetStatus return -1 after 5\n", "line 1: fault needs"},
        {"\n\nprinter P\nwhatever\n", "line 4: unknown keyword"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, &scenario, &error)) << c.text;
        // rfind(prefix, 0) returns 0 only when the error starts with the expected text, so the
        // tail of each message is free to change.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// StatusAt gives null, not the first status, for any time before the first status's time.
TEST(SimScenario, NoStatusBeforeTheFirstOnesTime) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario("printer P\nstatus 100 text a\n", &scenario, &error));
    EXPECT_EQ(StatusAt(scenario.printers[0], 99), nullptr);
}

TEST(SimScenario, TimedFaultsApplyOnlyInsideTheirWindow) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(
        ParseScenario("printer P\n  fault BDGetStatus return -1 from 100 until 200\n"
                      "  fault BDGetStatus return -17 from 150\n",
                      &scenario, &error))
        << error;
    const SimPrinter& printer = scenario.printers[0];
    // "from" is inclusive and "until" exclusive: 99 finds nothing, 100 and 199 find the first
    // fault, and at 200 only the open-ended fault from 150 is left. At 199 both windows cover the
    // time and the first-declared fault is expected.
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 99), nullptr);
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 100)->value, -1);
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 199)->value, -1);
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 200)->value, -17);
}

TEST(SimScenario, AFaultWithBufferSparesTheSizeQuestion) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario("printer P\n  fault BDGetStatus return -17 withbuffer from 100\n",
                              &scenario, &error))
        << error;
    const SimPrinter& printer = scenario.printers[0];
    // A withbuffer fault is skipped when the fifth argument is true and applies when it is false,
    // still only from its start time.
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 100, true), nullptr);
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 100, false)->value, -17);
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 99, false), nullptr);
}

TEST(SimScenario, ReadsJobsWithTheirStatesWaitsHostAndPaper) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(
        ParseScenario("printer P\n"
                      "  job 12 Quarterly\\sreport\n"
                      "    starts 100\n"
                      "    ends 5000\n"
                      "    host 1 length 200 text ABC\n"
                      "    paper 1 2 3 Tray|Plain\\spaper|A4\n"
                      "    at 0 sheets 1/3 progress 10/100 remaining 40\n"
                      "    at 1500 progress 50/100 status 0x10\n"
                      "    at 3000 remaining none\n"
                      "    wait 500 0x4\n"
                      "    wait 500 0x1\n"
                      "    wait 2000 0x2000\n"
                      "  job 999\n",
                      &scenario, &error))
        << error;
    const std::vector<SimJob>& jobs = scenario.printers[0].jobs;
    ASSERT_EQ(jobs.size(), 2u);
    const SimJob& job = jobs[0];
    EXPECT_EQ(job.spoolerJobId, 12u);
    EXPECT_EQ(job.document, "Quarterly report");
    EXPECT_EQ(job.startMs, 100u);
    EXPECT_EQ(job.endMs, 5000u);
    EXPECT_EQ(job.hostType, 1);
    EXPECT_EQ(job.hostLength, 200);  // as announced, beyond the data
    EXPECT_EQ(job.hostData, "ABC");
    EXPECT_EQ(job.paperCodes[2], 3);
    EXPECT_EQ(job.mediaType, "Plain paper");
    EXPECT_EQ(job.paperSize, "A4");

    // Each "at" line updates only the fields it names: at 1500 progress changes and status is set,
    // while sheets keeps the 3 from the line at 0.
    EXPECT_EQ(JobStateAt(job, 1499)->done, 10u);
    const SimJobState* later = JobStateAt(job, 1500);
    EXPECT_EQ(later->done, 50u);
    EXPECT_EQ(later->sheets, 3u);  // carried over
    EXPECT_TRUE(later->remainingKnown);
    EXPECT_EQ(later->status, 0x10u);
    EXPECT_FALSE(JobStateAt(job, 3000)->remainingKnown);

    // next is a cursor the caller keeps between calls; each call ORs together the reasons of the
    // not-yet-taken waits whose time has come and advances it. At 1000 both 500 ms waits are due,
    // giving 0x4 | 0x1 = 0x5.
    size_t next = 0;
    EXPECT_EQ(TakeDueWaitReasons(job, 499, &next), 0u);
    EXPECT_EQ(TakeDueWaitReasons(job, 1000, &next), 0x5u);
    EXPECT_EQ(TakeDueWaitReasons(job, 1000, &next), 0u);  // taken once
    EXPECT_EQ(TakeDueWaitReasons(job, 2000, &next), 0x2000u);

    // Job 999 has no "ends" and no "at" lines, so it never ends and has no state at any time.
    EXPECT_EQ(jobs[1].endMs, UINT32_MAX);  // runs until deleted
    EXPECT_EQ(JobStateAt(jobs[1], 0), nullptr);
}

TEST(SimScenario, NamesTheLineOfABrokenJob) {
    // Thirty-three bytes is more host data than the parser accepts.
    std::string tooLongHost;  // 33 data bytes
    for (int i = 0; i < 33; ++i) tooLongHost += " 41";
    struct Case {
        std::string text;
        const char* error;
    };
    // The cases cover job lines outside a job, a non-numeric id, sheets without a slash, "at" and
    // "wait" times going backwards, an unknown field, oversized host data or type, a paper line
    // with too few '|' fields and a non-numeric end time.
    const Case cases[] = {
        {"printer P\nat 0 sheets 1/2\n", "line 2: this line belongs to a job"},
        {"printer P\njob x\n", "line 2: job needs"},
        {"printer P\njob 1\nat 0 sheets 12\n", "line 3: at needs"},
        {"printer P\njob 1\nat 5 progress 1/2\nat 4\n", "line 4: at needs"},
        {"printer P\njob 1\nat 0 colour 3\n", "line 3: at needs"},
        {"printer P\njob 1\nwait 10 4\nwait 5 1\n", "line 4: wait needs"},
        {"printer P\njob 1\nhost 1 hex" + tooLongHost + "\n", "line 3: host needs"},
        {"printer P\njob 1\nhost 300 text a\n", "line 3: host needs"},
        {"printer P\njob 1\npaper 1 2 3 Tray|Plain\n", "line 3: paper needs"},
        {"printer P\njob 1\nends soon\n", "line 3: starts/ends needs"},
        // A new printer ends the job's block.
        {"printer P\njob 1\nprinter Q\nat 0\n", "line 4: this line belongs to a job"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.text, &scenario, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace zelkit
