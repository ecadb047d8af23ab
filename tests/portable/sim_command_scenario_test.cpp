// The simulated printer's command answers: replies in turn, silences, and the print server's
// SNMP responses, checked against the monitor's own request builder and response decoder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cartridge/cartridge_info_reply.h"
#include "cartridge/logo_flags.h"
#include "cartridge/status_code_fields.h"
#include "comm/printer_command.h"
#include "comm/snmp_packet.h"
#include "comm/snmp_reply.h"
#include "kit/simprinter/scenario.h"
#include "status/status_reply_parser.h"

namespace zelkit {
namespace {

// Every line given is placed under a single printer P. A failed parse is reported through
// EXPECT_TRUE and a default SimPrinter is returned, so the caller's later checks fail rather than
// indexing an empty vector.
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
    // RepliesFor collects, in file order, every reply whose prefix begins the command, so the
    // three "rj" lines form a sequence and the "ii" line is left out. A command matching no prefix
    // gives an empty list.
    const std::vector<const SimReply*> rj = RepliesFor(printer, "rj\x0b");
    ASSERT_EQ(rj.size(), 3u);
    EXPECT_EQ(rj[0]->bytes, "rj:BUSY;");
    EXPECT_TRUE(rj[1]->timeout);
    EXPECT_EQ(rj[2]->bytes, "rj:OK;");
    EXPECT_EQ(RepliesFor(printer, "ii\x02").size(), 1u);
    EXPECT_TRUE(RepliesFor(printer, "ex").empty());

    Scenario scenario;
    std::string error;
    // Each line here is rejected: a non-numeric SNMP error status, an unknown malformed kind, and
    // a reply with no text or timeout after its prefix.
    EXPECT_FALSE(ParseScenario("printer P\nsnmp error x\n", &scenario, &error));
    EXPECT_FALSE(ParseScenario("printer P\nsnmp malformed odd\n", &scenario, &error));
    EXPECT_FALSE(ParseScenario("printer P\nreply rj\n", &scenario, &error));
}

TEST(SimCommandScenario, SnmpRequestsAreReadAndAnsweredAsThePrintServerWould) {
    const SimPrinter printer = ParseOne("snmp community s3cret\n");
    EXPECT_EQ(printer.snmp.community, "s3cret");

    const zel::CommandBytes host = {'H', 0xE9};
    const zel::CommandBytes rj = zel::BuildLocalRJcommand(0x9C, 1, host.data(), host.size());
    // Both network request builders wrap the same local RJ command; CommandOfSnmpRequest must
    // unwrap each back to exactly the bytes BuildLocalRJcommand makes, along with the community.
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
    // A bare printer command that is not an SNMP packet is refused.
    EXPECT_FALSE(CommandOfSnmpRequest("rj\x0b", &command, &community));

    const std::string reply = "rj:OK;";
    auto decode = [](const std::string& bytes) {
        return zel::DecodeSnmpReply(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    // A default SimSnmp answers with a normal response, which the monitor's own decoder must read
    // back to the reply bytes unchanged.
    const zel::SnmpReply good = decode(MakeSnmpResponse(SimSnmp(), "public", &reply));
    ASSERT_EQ(good.outcome, zel::SnmpReply::Outcome::Reply);
    EXPECT_EQ(std::string(good.reply.begin(), good.reply.end()), reply);

    SimSnmp error;
    error.errorStatus = 2;
    // A non-zero errorStatus makes the response carry that status, and the decoder reports it
    // instead of any reply.
    const zel::SnmpReply failed = decode(MakeSnmpResponse(error, "public", &reply));
    EXPECT_EQ(failed.outcome, zel::SnmpReply::Outcome::ErrorStatus);
    EXPECT_EQ(failed.errorStatus, 2);

    // Each malformed kind must be refused by the decoder as a packet error rather than read as a
    // reply or an error status.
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

    // "-" marks a command with no reply at all or whose first reply is a timeout, so a silent
    // command and a missing one look the same here.
    auto first = [&](const std::string& command) {
        const std::vector<const SimReply*> replies = RepliesFor(printer, command);
        return replies.empty() || replies[0]->timeout ? std::string("-") : replies[0]->bytes;
    };
    EXPECT_EQ(first(std::string("pj\x01\x00\x01", 5)).rfind("pj:01:", 0), 0u);
    EXPECT_EQ(first(std::string("pe\x01\x00\x01", 5)).rfind("pe:01:", 0), 0u);
    EXPECT_NE(first(std::string("rs\x01\x00\x01", 5)), "-");
    const zel::CommandBytes ex = zel::MakeReplacementResetCommand();
    EXPECT_NE(first(std::string(ex.begin(), ex.end())), "-");
    // The same command with a different last parameter byte must find no reply, so the scenario's
    // prefixes have to cover the parameter too.
    EXPECT_EQ(first(std::string("pj\x01\x00\x02", 5)), "-") << "another parameter";

    const uint8_t host[] = {'R', 'e', 'p', 'o', 'r', 't'};
    const zel::CommandBytes rj = zel::BuildLocalRJcommand(12, 1, host, sizeof(host));
    const std::vector<const SimReply*> resets =
        RepliesFor(printer, std::string(rj.begin(), rj.end()));
    // The reset command gets exactly three replies in order; the test's message for the last
    // expects it to answer every later reset as well.
    ASSERT_EQ(resets.size(), 3u);
    EXPECT_EQ(resets[0]->bytes, "rj:OK;");
    EXPECT_EQ(resets[1]->bytes, "rj:NA;");
    EXPECT_EQ(resets[2]->bytes, "rj:BUSY;") << "and every later reset";
}
// The cartridge scenario's status asks for every cartridge without a LOGO result, and its
// replies make exactly the third ink not genuine.
TEST(SimCommandScenario, TheCartridgeScenarioFlagsOneCartridge) {
#ifdef _WIN32
    const std::string path = std::string("Z:") + ZEL_KIT_SCENARIO_FOLDER + "/cartridges.scn";
#else
    const std::string path = std::string(ZEL_KIT_SCENARIO_FOLDER) + "/cartridges.scn";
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
    // Only the first timed status is used, as the status the monitor would read first.
    ASSERT_FALSE(printer.statuses.empty());

    const std::string& status = printer.statuses[0].bytes;
    zel::StatusRecord record{};
    ASSERT_EQ(zel::ConvertStatusInfo(&record, reinterpret_cast<const uint8_t*>(status.data()),
                                     status.size()),
              1);
    EXPECT_EQ(record.InkCount, 6);
    EXPECT_FALSE(zel::LogoResultOf(record).Present);
    uint32_t mask = 0;
    // With this status the request mask must ask for every ink position.
    ASSERT_EQ(zel::InkMaskForRequests(true, zel::RcCodeOf(record), false, &mask), 0);
    EXPECT_EQ(mask, zel::kAllInkPositions);

    zel::CartridgeInfoRecord records[zel::kCartridgeSlots];
    bool parsed[zel::kCartridgeSlots] = {};
    // Each slot gets the request MakeCartridgeInfoRequest builds for it; the first reply is
    // parsed, and parsed[] records whether that parse returned 1.
    for (int position = 0; position < zel::kCartridgeSlots; ++position) {
        uint8_t request[zel::kCartridgeInfoRequestBytes];
        ASSERT_TRUE(zel::MakeCartridgeInfoRequest(position, request));
        const std::vector<const SimReply*> replies = RepliesFor(
            printer, std::string(reinterpret_cast<const char*>(request), sizeof(request)));
        ASSERT_FALSE(replies.empty()) << position;
        const std::string& bytes = replies[0]->bytes;
        zel::ResetCartridgeInfoRecord(&records[position]);
        parsed[position] =
            zel::ParseCartridgeInfoReply(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size(), &records[position]) == 1;
    }
    int32_t flags[zel::kCartridgeSlots];
    // Only the slot at index 2 may be flagged; every other entry must stay 0.
    zel::CheckLOGOstringErr(records, parsed, mask, flags);
    EXPECT_EQ(std::vector<int32_t>(flags, flags + zel::kCartridgeSlots),
              std::vector<int32_t>({0, 0, 1, 0, 0, 0}));
}
#endif

TEST(SimCommandScenario, CartridgeLinesAnswerTheInformationRequestOfTheirSlot) {
    // Cartridge lines number slots from 1 while ink positions start at 0, so "cartridge 1" answers
    // position 0 and "cartridge 5" answers position 4.
    const SimPrinter printer = ParseOne(
        "cartridge 1 II:01;PDY:08;LOG:KAVRO;\n"
        "cartridge 3 ii:00;LOG:OTHER;\n"
        "cartridge 5 noend II:01;PDY:08;\n"
        "reply ii\\x02\\x00\\x01\\x06 text garbage\n");
    struct Case {
        int inkPosition;
        int result;  // 0 when no reply answers
        int version;
    } const cases[] = {{0, 1, 1}, {3, 1, 0}, {2, -1, 1}, {4, -1, 0xFF}, {1, 0, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inkPosition);
        uint8_t request[zel::kCartridgeInfoRequestBytes];
        ASSERT_TRUE(zel::MakeCartridgeInfoRequest(c.inkPosition, request));
        const std::vector<const SimReply*> replies = RepliesFor(
            printer, std::string(reinterpret_cast<const char*>(request), sizeof(request)));
        zel::CartridgeInfoRecord record;
        zel::ResetCartridgeInfoRecord(&record);
        int result = 0;
        if (!replies.empty()) {
            const std::string& bytes = replies[0]->bytes;
            result = zel::ParseCartridgeInfoReply(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  bytes.size(), &record);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(record.FormatVersion, c.version);
    }
    // Slots 0 and 7 lie outside the accepted range, a non-numeric slot fails, and so does an
    // unknown escape in the reply text.
    for (const char* bad : {"cartridge 0 II:01;", "cartridge 7 II:01;", "cartridge x II:01;",
                            "cartridge 2 II:01;\\q"}) {
        Scenario scenario;
        std::string error;
        EXPECT_FALSE(ParseScenario(std::string("printer P\n") + bad, &scenario, &error)) << bad;
    }
}

}  // namespace
}  // namespace zelkit
