// The cartridge-remaining reply: what counts as complete, not available and malformed, and which
// counts come back with each answer.
#include <gtest/gtest.h>

#include <string>

#include "cartridge/remaining_reply.h"

namespace zel {
namespace {

// Holds one reply and what the parser must return for it, with the two counts it must leave.
struct RemainingCase {
    const char* what;
    std::string reply;
    int result;
    int first;
    int second;
};

const std::string kHead = "@BDC PS\r\n";

// A return of 1 needs IR:, eight hex digits and a semicolon. The four-digit halves are the counts:
// 0064 gives 100 and 0032 gives 50. NAVL, BUSY, or no IR part in a reply of 12 bytes or more gives
// 0 with both counts -1. Anything malformed gives -1, with the counts still set when all eight
// digits were read.
TEST(RemainingReply, ReadsTheCountsAsTheirAnswerAllows) {
    const RemainingCase cases[] = {
        {"both counts", kHead + "IR:00640032;", 1, 100, 50},
        {"more after the ;", kHead + "IR:00640032;\x0c", 1, 100, 50},
        {"upper and lower case digits", kHead + "IR:FFFFabcd;", 1, 0xFFFF, 0xABCD},
        {"zero counts", kHead + "IR:00000000;", 1, 0, 0},
        {"first not available", kHead + "IR:NAVL0032;", 0, -1, -1},
        {"second not available", kHead + "IR:0064NAVL;", 0, -1, -1},
        {"busy", kHead + "IR:BUSYBUSY;", 0, -1, -1},
        {"no IR part", kHead + "ST:04;IQ:4A;", 0, -1, -1},
        {"no IR part, 12 bytes", kHead + "ST:", 0, -1, -1},
        {"no ; after the counts", kHead + "IR:00640032:", -1, 100, 50},
        {"ends after the counts", kHead + "IR:00640032", -1, 100, 50},
        {"IR part cut short", kHead + "IR:0064003", -1, -1, -1},
        {"IR part without counts", kHead + "IR:", -1, -1, -1},
        {"11 bytes", kHead + "IR", -1, -1, -1},
        {"no header", "@BDC ST\r\nIR:00640032;", -1, -1, -1},
        {"header without CR LF", "@BDC PS  IR:00640032;", -1, -1, -1},
        {"empty", "", -1, -1, -1},
        {"a count that is no number", kHead + "IR:00G40032;", -1, -1, -1},
        {"a sign in a count", kHead + "IR:-0640032;", -1, -1, -1},
        {"a blank in the second count", kHead + "IR:0064 032;", -1, -1, -1},
    };
    for (const RemainingCase& c : cases) {
        // Both start at 7 so that every row proves both outputs are written.
        int first = 7;
        int second = 7;
        const int result = ParseRemainingReply(reinterpret_cast<const uint8_t*>(c.reply.data()),
                                               c.reply.size(), &first, &second);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(second, c.second) << c.what;
    }
}

TEST(RemainingReply, ReadsNothingPastTheGivenLength) {
    // The complete reply, given one byte short of its ";": the ";" in memory must not count.
    const std::string reply = kHead + "IR:00640032;";
    int first = 0;
    int second = 0;
    // The 20 bytes end just before the semicolon, so the result is -1 even though first is already
    // 100.
    EXPECT_EQ(
        ParseRemainingReply(reinterpret_cast<const uint8_t*>(reply.data()), 20, &first, &second),
        -1);
    EXPECT_EQ(first, 100);
    EXPECT_EQ(ParseRemainingReply(nullptr, 0, &first, &second), -1);
    EXPECT_EQ(first, -1);
    // Null outputs are allowed, and the result is still 1.
    EXPECT_EQ(ParseRemainingReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(),
                                  nullptr, nullptr),
              1);
}

}  // namespace
}  // namespace zel
