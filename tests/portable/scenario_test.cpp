#include "kit/simprinter/scenario.h"

#include <gtest/gtest.h>

namespace zelkit {
namespace {

TEST(SimScenario, ReadsPrintersChannelsTimedStatusesRepliesAndFaults) {
    Scenario scenario;
    std::string error;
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
    EXPECT_EQ(StatusAt(first, 2499)->bytes, "@BDC ST\r\nST:04;");
    EXPECT_EQ(StatusAt(first, 2500)->bytes, std::string("@B\0", 3));
    EXPECT_EQ(first.replies[0].commandPrefix, "st\x02");
    EXPECT_EQ(FindFault(scenario, &first, "BDGetStatus")->code, 0xC0000005u);
    EXPECT_EQ(FindFault(scenario, &scenario.printers[1], "BDGetStatus")->kind,
              SimFault::Kind::Crash);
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
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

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
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 100, true), nullptr);
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 100, false)->value, -17);
    EXPECT_EQ(FindFault(scenario, &printer, "BDGetStatus", 99, false), nullptr);
}

}  // namespace
}  // namespace zelkit
