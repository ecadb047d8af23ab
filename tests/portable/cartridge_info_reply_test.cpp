// The per-cartridge information reply: which replies parse, what each leaves in the record, and
// the request bytes of each ink position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cartridge/cartridge_info_reply.h"

namespace zel {
namespace {

const std::string kHead = "@BDC PS\r\n";

int Parse(const std::string& reply, CartridgeInfoRecord* record) {
    return ParseCartridgeInfoReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(),
                                   record);
}

struct ReplyCase {
    const char* what;
    std::string reply;
    int result;
    int version;
    int pdy;
    int ic1;
    int ik2;
    std::string logo;
};

TEST(CartridgeInfoReply, ParsesEachVariant) {
    const std::string full = "PDY:07;PDM:0C;IC1:1A2B;IC2:0003;IK1:01;IK2:02;LOG:KAVRO;";
    const ReplyCase cases[] = {
        {"complete, 0x0C end", kHead + "II:01;" + full + "\x0c", 1, 1, 7, 0x1A2B, 2, "KAVRO"},
        {"0xFF end", kHead + "II:01;" + full + "\xff", 1, 1, 7, 0x1A2B, 2, "KAVRO"},
        {"version 00", kHead + "II:00;PDY:07;\x0c", 1, 0, 7, 0xFFFF, 0xFF, ""},
        {"lower case part and digits", kHead + "ii:0a;IC1:abcd;PDY:0f;\x0c", 1, 10, 15, 0xABCD,
         0xFF, ""},
        {"unknown fields skipped", kHead + "II:01;XYZ:99;pdy:05;PDY:08;ABC;\x0c", 1, 1, 8, 0xFFFF,
         0xFF, ""},
        {"end mark right after the version", kHead + "II:01;\x0c", 1, 1, 0xFF, 0xFFFF, 0xFF, ""},
        {"end mark after a skipped byte", kHead + "II:01;PDY:03;Z\xff", 1, 1, 3, 0xFFFF, 0xFF, ""},
        {"no end mark keeps the values", kHead + "II:01;PDY:07;IC1:0102;", -1, 1, 7, 0x0102, 0xFF,
         ""},
        {"unclosed field keeps the earlier values", kHead + "II:01;PDY:07;IK2:03", -1, 1, 7, 0xFFFF,
         0xFF, ""},
        {"value longer than its digits", kHead + "II:01;PDY:071;\x0c", -1, 1, 0xFF, 0xFFFF, 0xFF,
         ""},
        {"value not hexadecimal", kHead + "II:01;IC1:12G4;\x0c", -1, 1, 0xFF, 0xFFFF, 0xFF, ""},
        {"logo text without ;", kHead + "II:01;LOG:KAVRO\x0c", -1, 1, 0xFF, 0xFFFF, 0xFF, ""},
        {"empty logo text", kHead + "II:01;LOG:;\x0c", 1, 1, 0xFF, 0xFFFF, 0xFF, ""},
        {"tag cut at the end", kHead + "II:01;PD", -1, 1, 0xFF, 0xFFFF, 0xFF, ""},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        CartridgeInfoRecord record;
        ResetCartridgeInfoRecord(&record);
        EXPECT_EQ(Parse(c.reply, &record), c.result);
        EXPECT_EQ(record.FormatVersion, c.version);
        EXPECT_EQ(record.Pdy, c.pdy);
        EXPECT_EQ(record.Ic1, c.ic1);
        EXPECT_EQ(record.Ik2, c.ik2);
        EXPECT_EQ(std::string(record.LogoText, record.LogoTextLength), c.logo);
        EXPECT_EQ(record.LogoText[record.LogoTextLength], '\0');
    }
}

TEST(CartridgeInfoReply, ReplyWithoutHeaderLeavesTheRecordAsItWas) {
    const std::string bad[] = {
        "",
        "garbage \x01\x02\xff",
        "@BDC ST\r\nII:01;PDY:07;\x0c",
        kHead + "IR:00640032;",
        kHead + "Ii:01;PDY:07;\x0c",
        kHead + "II:0G;PDY:07;\x0c",
        kHead + "II:01:PDY:07;\x0c",
        kHead + "II:01",
    };
    for (const std::string& reply : bad) {
        SCOPED_TRACE(reply);
        CartridgeInfoRecord record;
        ResetCartridgeInfoRecord(&record);
        record.Pdy = 42;
        EXPECT_EQ(Parse(reply, &record), -1);
        EXPECT_EQ(record.Pdy, 42);
    }
    CartridgeInfoRecord record;
    EXPECT_EQ(ParseCartridgeInfoReply(nullptr, 20, &record), -1);
    EXPECT_EQ(Parse(kHead + "II:01;\x0c", nullptr), -1);
}

TEST(CartridgeInfoReply, ResetsTheRecordBeforeFields) {
    CartridgeInfoRecord record;
    ResetCartridgeInfoRecord(&record);
    ASSERT_EQ(Parse(kHead + "II:01;PDY:07;LOG:KAVRO-INKS;\x0c", &record), 1);
    ASSERT_EQ(Parse(kHead + "II:02;IC2:0001;\x0c", &record), 1);
    EXPECT_EQ(record.FormatVersion, 2);
    EXPECT_EQ(record.Pdy, 0xFF);
    EXPECT_EQ(record.Ic2, 1);
    EXPECT_EQ(record.LogoTextLength, 0);
    EXPECT_FALSE(record.LogoTextCut);
}

TEST(CartridgeInfoReply, LongLogoTextIsCutAndMarked) {
    const std::string text(kLogoTextCapacity + 40, 'K');
    CartridgeInfoRecord record;
    ResetCartridgeInfoRecord(&record);
    ASSERT_EQ(Parse(kHead + "II:01;LOG:" + text + ";IK1:05;\x0c", &record), 1);
    EXPECT_EQ(record.LogoTextLength, kLogoTextCapacity);
    EXPECT_TRUE(record.LogoTextCut);
    EXPECT_EQ(record.LogoText[kLogoTextCapacity], '\0');
    EXPECT_EQ(record.Ik1, 5);  // the field after the long text is still read
}

TEST(CartridgeInfoReply, LogoTextKeepsZeroBytes) {
    CartridgeInfoRecord record;
    ResetCartridgeInfoRecord(&record);
    ASSERT_EQ(Parse(kHead + "II:01;LOG:" + std::string("KAVRO\0X", 7) + ";\x0c", &record), 1);
    EXPECT_EQ(record.LogoTextLength, 7);
}

TEST(CartridgeInfoRequest, SlotsFollowTheInkPositions) {
    const uint8_t slots[kCartridgeSlots] = {1, 2, 5, 3, 6, 4};
    for (int position = 0; position < kCartridgeSlots; ++position) {
        uint8_t request[kCartridgeInfoRequestBytes] = {};
        ASSERT_TRUE(MakeCartridgeInfoRequest(position, request));
        const uint8_t expected[kCartridgeInfoRequestBytes] = {'i', 'i', 2, 0, 1, slots[position]};
        EXPECT_EQ(std::memcmp(request, expected, sizeof(expected)), 0) << position;
    }
    for (int position : {-1, 6, 7, 64}) {
        uint8_t request[kCartridgeInfoRequestBytes] = {9, 9, 9, 9, 9, 9};
        EXPECT_FALSE(MakeCartridgeInfoRequest(position, request)) << position;
        EXPECT_EQ(request[5], 9);
    }
}

}  // namespace
}  // namespace zel
