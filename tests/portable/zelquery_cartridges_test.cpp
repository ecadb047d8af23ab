/*
 * Checks zelquery's --cartridges mode: a command line that takes exactly one printer and no other
 * mode or option, and the text and JSON reports of a cartridge check.
 */
#include <gtest/gtest.h>

#include "tools/zelquery/cartridge_output.h"
#include "tools/zelquery/command_options.h"

namespace zelquery {
namespace {

TEST(ZelqueryCartridges, CommandLineTakesOnePrinterAndNoOtherMode) {
    const auto plain = ParseCommandLine({"--cartridges", "ZJ"});
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->mode, Mode::kCartridges);
    EXPECT_EQ(plain->printer, "ZJ");
    EXPECT_FALSE(plain->json);
    const auto json = ParseCommandLine({"--json", "--cartridges", "ZJ"});
    ASSERT_TRUE(json.has_value());
    EXPECT_TRUE(json->json);
    const std::vector<std::vector<std::string>> refused = {
        {"--cartridges"},
        {"--cartridges", "ZJ", "--links"},
        {"--cartridges", "--watch", "ZJ"},
        {"--cartridges", "--list"},
        {"--cartridges", "--cartridges", "ZJ"},
        {"--cartridges", "ZJ", "--seconds", "5"},
    };
    // Each refused line either lacks the printer or adds a second mode, a repeated --cartridges or
    // --seconds.
    for (const auto& args : refused) EXPECT_FALSE(ParseCommandLine(args).has_value()) << args[0];
}

TEST(ZelqueryCartridges, FailedCheckSaysItsAnswerAndListsNoCartridge) {
    // A negative answer is printed with its number, and the JSON keeps it under answer with an
    // empty cartridge list.
    EXPECT_EQ(CartridgesText("ZJ", -65, {}), "cartridges of ZJ: check failed (-65)\n");
    const Json failed = CartridgesJson("ZJ", -65, {});
    EXPECT_EQ(failed["answer"], -65);
    EXPECT_TRUE(failed["cartridges"].empty());
    // Each cartridge is given as index, colour, code and a flag; a set flag makes genuine false,
    // colour 4 is named light cyan and an unknown colour such as 0xFF is called unknown ink.
    const Json checked = CartridgesJson("ZJ", 0, {{0, 4, 6, false}, {1, 0xFF, 1, true}});
    ASSERT_EQ(checked["cartridges"].size(), 2u);
    EXPECT_EQ(checked["cartridges"][1]["colour"], 255);
    EXPECT_EQ(checked["cartridges"][0]["colourName"], "light cyan");
    EXPECT_EQ(checked["cartridges"][1]["colourName"], "unknown ink");
    EXPECT_EQ(checked["cartridges"][1]["genuine"], false);
    // The text report sums up first, all genuine here, then gives one line per ink with colour and
    // code as two-digit hex.
    EXPECT_EQ(
        CartridgesText("ZJ", 0, {{0, 4, 6, false}}),
        "cartridges of ZJ: all genuine\n  ink 0: light cyan, colour 0x04, code 0x06, genuine\n");
}

}  // namespace
}  // namespace zelquery
