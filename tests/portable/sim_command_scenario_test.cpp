// The simulated printer's command answers: replies in turn, silences, and the print server's
// SNMP responses, checked against the monitor's own request builder and response decoder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "comm/printer_command.h"
#include "comm/snmp_packet.h"
#include "comm/snmp_reply.h"
#include "kit/simprinter/scenario.h"

namespace zelkit {
namespace {

SimPrinter ParseOne(const std::string& lines) {
    Scenario scenario;
    std::string error;
    EXPECT_TRUE(ParseScenario("printer P\n" + lines, &scenario, &error)) << error;
    return scenario.printers.empty() ? SimPrinter() : scenario.printers[0];
}

TEST(SimCommandScenario, RepliesOfOnePrefixFormASequence) {
    const SimPrinter printer = ParseOne(
        "reply rj text rj:BUSY;\n"
        "reply ii text ii:1;\n"
        "reply rj timeout\n"
        "reply rj text rj:OK;\n");
    const std::vector<const SimReply*> rj = RepliesFor(printer, "rj\x0b");
    ASSERT_EQ(rj.size(), 3u);
    EXPECT_EQ(rj[0]->bytes, "rj:BUSY;");
    EXPECT_TRUE(rj[1]->timeout);
    EXPECT_EQ(rj[2]->bytes, "rj:OK;");
    EXPECT_EQ(RepliesFor(printer, "ii\x02").size(), 1u);
    EXPECT_TRUE(RepliesFor(printer, "ex").empty());

    Scenario scenario;
    std::string error;
    EXPECT_FALSE(ParseScenario("printer P\nsnmp error x\n", &scenario, &error));
    EXPECT_FALSE(ParseScenario("printer P\nsnmp malformed odd\n", &scenario, &error));
    EXPECT_FALSE(ParseScenario("printer P\nreply rj\n", &scenario, &error));
}

TEST(SimCommandScenario, SnmpRequestsAreReadAndAnsweredAsThePrintServerWould) {
    const SimPrinter printer = ParseOne("snmp community s3cret\n");
    EXPECT_EQ(printer.snmp.community, "s3cret");

    const zel::CommandBytes host = {'H', 0xE9};
    const zel::CommandBytes rj = zel::BuildLocalRJcommand(0x9C, 1, host.data(), host.size());
    for (const zel::CommandBytes& request :
         {zel::BuildNetWkRJcommandMibD4("s3cret", 0x9C, 1, host.data(), host.size()),
          zel::BuildNetWkRJcommand("s3cret", 0x9C, 1, host.data(), host.size())}) {
        std::string command;
        std::string community;
        ASSERT_TRUE(CommandOfSnmpRequest(std::string(request.begin(), request.end()), &command,
                                         &community));
        EXPECT_EQ(command, std::string(rj.begin(), rj.end()));
        EXPECT_EQ(community, "s3cret");
    }
    std::string command;
    std::string community;
    EXPECT_FALSE(CommandOfSnmpRequest("rj\x0b", &command, &community));

    const std::string reply = "rj:OK;";
    auto decode = [](const std::string& bytes) {
        return zel::DecodeSnmpReply(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    const zel::SnmpReply good = decode(MakeSnmpResponse(SimSnmp(), "public", &reply));
    ASSERT_EQ(good.outcome, zel::SnmpReply::Outcome::Reply);
    EXPECT_EQ(std::string(good.reply.begin(), good.reply.end()), reply);

    SimSnmp error;
    error.errorStatus = 2;
    const zel::SnmpReply failed = decode(MakeSnmpResponse(error, "public", &reply));
    EXPECT_EQ(failed.outcome, zel::SnmpReply::Outcome::ErrorStatus);
    EXPECT_EQ(failed.errorStatus, 2);

    for (SimSnmp::Malformed kind : {SimSnmp::Malformed::Truncated, SimSnmp::Malformed::LongLength,
                                    SimSnmp::Malformed::Deep, SimSnmp::Malformed::Garbage}) {
        SimSnmp malformed;
        malformed.malformed = kind;
        EXPECT_EQ(decode(MakeSnmpResponse(malformed, "public", &reply)).outcome,
                  zel::SnmpReply::Outcome::PacketError)
            << static_cast<int>(kind);
    }
}

#ifdef ZEL_KIT_SCENARIO_FOLDER
// The demo's status window scenario answers the commands of the window's buttons, byte for byte
// as the window sends them, and the job reset in its sequence.
TEST(SimCommandScenario, TheWindowTourAnswersTheButtonsCommands) {
#ifdef _WIN32
    const std::string path = std::string("Z:") + ZEL_KIT_SCENARIO_FOLDER + "/window.scn";
#else
    const std::string path = std::string(ZEL_KIT_SCENARIO_FOLDER) + "/window.scn";
#endif
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.is_open()) << path;
    std::stringstream text;
    text << file.rdbuf();
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(ParseScenario(text.str(), &scenario, &error)) << error;
    ASSERT_EQ(scenario.printers.size(), 1u);
    const SimPrinter& printer = scenario.printers[0];

    auto first = [&](const std::string& command) {
        const std::vector<const SimReply*> replies = RepliesFor(printer, command);
        return replies.empty() || replies[0]->timeout ? std::string("-") : replies[0]->bytes;
    };
    EXPECT_EQ(first(std::string("pj\x01\x00\x01", 5)).rfind("pj:01:", 0), 0u);
    EXPECT_EQ(first(std::string("pe\x01\x00\x01", 5)).rfind("pe:01:", 0), 0u);
    EXPECT_NE(first(std::string("rs\x01\x00\x01", 5)), "-");
    const zel::CommandBytes ex = zel::MakeReplacementResetCommand();
    EXPECT_NE(first(std::string(ex.begin(), ex.end())), "-");
    EXPECT_EQ(first(std::string("pj\x01\x00\x02", 5)), "-") << "another parameter";

    const uint8_t host[] = {'R', 'e', 'p', 'o', 'r', 't'};
    const zel::CommandBytes rj = zel::BuildLocalRJcommand(12, 1, host, sizeof(host));
    const std::vector<const SimReply*> resets =
        RepliesFor(printer, std::string(rj.begin(), rj.end()));
    ASSERT_EQ(resets.size(), 3u);
    EXPECT_EQ(resets[0]->bytes, "rj:OK;");
    EXPECT_EQ(resets[1]->bytes, "rj:NA;");
    EXPECT_EQ(resets[2]->bytes, "rj:BUSY;") << "and every later reset";
}
#endif

}  // namespace
}  // namespace zelkit
