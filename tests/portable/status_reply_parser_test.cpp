/*
 * Tests ConvertStatusInfo, which fills a StatusRecord from a status reply in one of two forms and
 * answers 1 on success or 0 on refusal. Binary builds the binary form: a header, a two-byte field
 * length and type-length-value fields. Text builds the text form: a header, semicolon-ended items
 * with hex values, and an end byte. Convert clears the record and hands the whole buffer to the
 * parser. The tests check where fields land, how ink codes are derived, the count limits, that
 * malformed replies are refused whole, and that no prefix of a valid reply converts.
 */
#include "status/status_reply_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zel {
namespace {

using Bytes = std::vector<uint8_t>;

// A binary reply: header, declared length of the fields, the fields.
Bytes Binary(const Bytes& fields, int declared = -1) {
    // A negative declared uses the true field count; any other value lets a case claim more or
    // fewer bytes than it carries.
    const size_t length = declared < 0 ? fields.size() : static_cast<size_t>(declared);
    Bytes reply = {'@',
                   'B',
                   'D',
                   'C',
                   ' ',
                   'S',
                   'T',
                   '2',
                   '\r',
                   '\n',
                   static_cast<uint8_t>(length & 0xFF),
                   static_cast<uint8_t>(length >> 8)};
    for (uint8_t byte : fields) reply.push_back(byte);
    return reply;
}

// The end byte defaults to 0x0C; the ink-code test converts successfully with 0xFF as well.
Bytes Text(const std::string& items, uint8_t end = 0x0C) {
    Bytes reply;
    const std::string text = "@BDC ST\r\n" + items;
    reply.assign(text.begin(), text.end());
    reply.push_back(end);
    return reply;
}

// Clears the record first, so a record reused across conversions never keeps fields from an
// earlier reply.
int Convert(const Bytes& reply, StatusRecord* record) {
    *record = StatusRecord{};
    return ConvertStatusInfo(record, reply.data(), reply.size());
}

TEST(StatusReplyParser, BinaryFieldsLandInTheirPlaces) {
    // Each field is a type byte, a length byte and that many data bytes.
    const Bytes fields = {
        0x01, 1, 0x04,                                          // status
        0x02, 1, 0x10,                                          // error
        0x04, 3, 0x11, 0x12, 0x13,                              // warnings
        0x06, 2, 0xAA, 0xBB,                                    // skipped
        0x0E, 5, 0x01, 0x02, 0x03, 0x04, 0x05,                  // big-endian, last four bytes kept
        0x13, 1, 0x81,                                          // cancelled
        0x19, 8, 0x02, 0x78, 0x56, 0x34, 0x12, 'D',  'o', 'c',  // job
        0x1F, 2, 0x09, 0x08,                                    // two bytes
        0x24, 2, 0x01, 0x00,                                    // 256
        0x0F, 7, 3,    0x05, 0x00, 100,  0x99, 0x03, 100,       // two ink entries
        0x55, 1, 0x00,                                          // unknown type, skipped
    };
    StatusRecord record;
    ASSERT_EQ(Convert(Binary(fields), &record), 1);
    EXPECT_EQ(record.StatusCode, 0x04);
    EXPECT_EQ(record.ErrorCode, 0x10);
    ASSERT_EQ(record.WarningCount, 3);
    EXPECT_EQ(record.Warning[2], 0x13);
    // Five bytes 01 to 05 keep only the last four, read big-endian: 0x02030405.
    EXPECT_EQ(record.Field0E, 0x02030405);
    EXPECT_EQ(record.Cancelled, 1u);
    // The job field's first byte 0x02 is its kind; the next four bytes give the id low byte first
    // (0x12345678), and the rest give the name.
    EXPECT_EQ(record.JobId, 0x12345678u);
    EXPECT_STREQ(record.JobName, "Doc");
    EXPECT_EQ(record.Field1FLength, 2u);
    EXPECT_EQ(record.Field1F[1], 0x08);
    // Bytes past the field's length are expected as 0xFF, as are InkExtra for three-byte entries
    // and RcCode, which no field here sets.
    EXPECT_EQ(record.Field1F[2], 0xFF);
    // The two bytes 0x01, 0x00 give 256, so this field reads high byte first.
    EXPECT_EQ(record.Field24, 256);
    ASSERT_EQ(record.InkCount, 2);
    // The ink field's first byte 3 is the entry size; its six remaining bytes make two entries of
    // code, colour and level.
    EXPECT_EQ(record.InkCodeCount, 2);
    // A known ink code keeps its colour; an unknown code is taken from the colour.
    EXPECT_EQ(record.InkCode[0], 5);
    EXPECT_EQ(record.InkColor[0], 0);
    EXPECT_EQ(record.InkCode[1], 5);
    EXPECT_EQ(record.InkColor[1], 3);
    EXPECT_EQ(record.Ink[0], 100);
    EXPECT_EQ(record.Ink[1], 100);
    EXPECT_EQ(record.InkExtra[0], 0xFF);
    EXPECT_EQ(record.RcCode, 0xFF);
}

// An ink code the printer sends as it is keeps it; any other code is taken from the colour code
// by the fixed table of six colours; a colour outside it breaks the reply.
TEST(StatusReplyParser, InkCodesFromTheSixColourCodes) {
    struct Case {
        uint8_t code;
        uint8_t colour;
        int expectedCode;  // -1: the reply is refused
    };
    // An unknown code such as 0x99, and the codes 0 and 2, are replaced by way of colours 0 to 5,
    // giving 1, 3, 4, 5, 6 and 7. Codes 1 and 3 to 7 stay even with colour 9. Colours 6, 7 and
    // 0xFF with an unknown code refuse the reply.
    const Case cases[] = {
        {0x99, 3, 5}, {0x99, 0, 1}, {0x99, 4, 6},  {0x99, 5, 7},  {0x99, 2, 4},     {0x99, 1, 3},
        {0x00, 1, 3}, {0x02, 4, 6}, {0x99, 6, -1}, {0x99, 7, -1}, {0x99, 0xFF, -1}, {5, 9, 5},
        {1, 9, 1},    {6, 9, 6},    {7, 9, 7},     {4, 9, 4},     {3, 9, 3},
    };
    for (const Case& c : cases) {
        StatusRecord record;
        const int converted =
            Convert(Binary({0x01, 1, 0x04, 0x0F, 4, 3, c.code, c.colour, 50}), &record);
        const std::string what = std::to_string(c.code) + "/" + std::to_string(c.colour);
        if (c.expectedCode < 0) {
            EXPECT_EQ(converted, 0) << what;
            continue;
        }
        ASSERT_EQ(converted, 1) << what;
        ASSERT_EQ(record.InkCount, 1) << what;
        EXPECT_EQ(record.InkCode[0], c.expectedCode) << what;
        EXPECT_EQ(record.InkColor[0], c.colour) << what;
        EXPECT_EQ(record.Ink[0], 50) << what;
    }
}

TEST(StatusReplyParser, InkLevelsAndFourByteEntries) {
    // Entry size 4 and five entries make the length 21; the fourth byte of each entry goes to
    // InkExtra.
    const Bytes fields = {0x01, 1, 0x00, 0x0F, 21, 4,  //
                          1,    0, 0x7F, 0xA1,         //
                          3,    1, 'i',  0xA2,         //
                          4,    2, 'r',  0xA3,         //
                          6,    4, 'w',  0xA4,         //
                          7,    5, 'n',  0xA5};
    StatusRecord record;
    ASSERT_EQ(Convert(Binary(fields), &record), 1);
    ASSERT_EQ(record.InkCount, 5);
    // The raw level 0x7F is reported as 100, and the letters i, r, w and n as 253, 254, 254 and
    // 255.
    const uint8_t levels[] = {100, 253, 254, 254, 255};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(record.Ink[i], levels[i]) << i;
        EXPECT_EQ(record.InkExtra[i], 0xA1 + i) << i;
    }
}

// Any single break returns 0 instead of a partly filled record.
TEST(StatusReplyParser, BinaryRepliesThatBreakTheFormAreRejectedWhole) {
    Bytes elevenInks = {0x01, 1, 0x00, 0x0F, 34, 3};
    // Eleven three-byte entries plus the size byte give the length 34.
    for (int i = 0; i < 11; ++i) elevenInks.insert(elevenInks.end(), {5, 0, 50});
    const struct {
        const char* what;
        Bytes reply;
    } cases[] = {
        {"declared length beyond the bytes", Binary({0x01, 1, 0x04}, 10)},
        {"no status field", Binary({0x02, 1, 0x00})},
        {"status of two bytes", Binary({0x01, 2, 0x04, 0x00})},
        {"field runs past the end", Binary({0x01, 1, 0x04, 0x04, 5, 1}, 8)},
        {"unknown ink colour", Binary({0x01, 1, 0x00, 0x0F, 4, 3, 0x99, 0x09, 10})},
        {"ink entry cut short", Binary({0x01, 1, 0x00, 0x0F, 3, 3, 5, 0})},
        {"eleven ink entries", Binary(elevenInks)},
        {"declared length 0", Binary({0x01, 1, 0x04}, 0)},
        {"header only", Binary({})},
        {"0x06 without its byte", Binary({0x01, 1, 0x00, 0x06, 0}, 6)},
    };
    for (const auto& c : cases) {
        StatusRecord record;
        EXPECT_EQ(Convert(c.reply, &record), 0) << c.what;
    }
}

TEST(StatusReplyParser, BinaryWarningsKeepTheFirstThirtyAndBytesAfterTheDeclaredLengthAreIgnored) {
    // Forty warnings arrive and thirty are kept; the status field placed after the declared length
    // would set 0x99 if it were read.
    Bytes fields = {0x01, 1, 0x02, 0x04, 40};
    for (uint8_t i = 0; i < 40; ++i) fields.push_back(i);
    const size_t declared = fields.size();
    fields.insert(fields.end(), {0x01, 1, 0x99});  // after the declared length
    StatusRecord record;
    ASSERT_EQ(Convert(Binary(fields, static_cast<int>(declared)), &record), 1);
    EXPECT_EQ(record.WarningCount, 30);
    EXPECT_EQ(record.Warning[29], 29);
    EXPECT_EQ(record.StatusCode, 0x02);
}

TEST(StatusReplyParser, JobFieldOfAnotherKindLeavesTheJobAlone) {
    StatusRecord record;
    // Job kind 4 leaves the id and name untouched; kind 0 below is taken, and its 40-character
    // name is cut to 32.
    ASSERT_EQ(Convert(Binary({0x01, 1, 0, 0x19, 6, 4, 1, 2, 3, 4, 'x'}), &record), 1);
    EXPECT_EQ(record.JobId, 0u);
    EXPECT_STREQ(record.JobName, "");
    Bytes longName = {0x01, 1, 0, 0x19, 45, 0, 1, 0, 0, 0};
    for (int i = 0; i < 40; ++i) longName.push_back('a');
    ASSERT_EQ(Convert(Binary(longName), &record), 1);
    EXPECT_EQ(std::string(record.JobName).size(), 32u);
}

TEST(StatusReplyParser, TextItemsLandInTheirPlaces) {
    StatusRecord record;
    ASSERT_EQ(Convert(Text("st:04;"), &record), 1);
    EXPECT_EQ(record.StatusCode, 4);
    EXPECT_EQ(record.ErrorCode, 0xFF);

    // Hex may be lower case (1a), unknown trailing text is ignored, and IQ takes two characters
    // per ink: 64 and 7F give 100, na gives 255, Re and We give 254, and ci gives 253.
    ASSERT_EQ(Convert(Text("ST:02;ER:1a;IQ:64naReWeci7F;WR:01,02,03;RC:05;CA:81;xyz"), &record), 1);
    EXPECT_EQ(record.ErrorCode, 0x1A);
    ASSERT_EQ(record.InkCount, 6);
    const uint8_t levels[] = {100, 255, 254, 254, 253, 100};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(record.Ink[i], levels[i]) << i;
    ASSERT_EQ(record.WarningCount, 3);
    EXPECT_EQ(record.Warning[2], 3);
    EXPECT_EQ(record.RcCode, 5);
    EXPECT_EQ(record.Cancelled, 1u);
}

TEST(StatusReplyParser, TextInkCodesFillCodesThenColours) {
    std::string codes;
    for (int i = 0; i < 12; ++i) {
        char value[8];
        // A comma comes before odd entries only, so the codes are split every four digits whether
        // or not a comma lies between them.
        std::snprintf(value, sizeof(value), "%s%04X", i % 2 ? "," : "", 0x0100 + i);
        codes += value;
    }
    StatusRecord record;
    // The item name is accepted in lower case; of the 12 codes, the first ten go to InkCode and
    // the next two to InkColor.
    ASSERT_EQ(Convert(Text("ST:00;ink:" + codes + ";", 0xFF), &record), 1);
    EXPECT_EQ(record.InkCodeCount, 12);
    EXPECT_EQ(record.InkCode[0], 0x0100);
    EXPECT_EQ(record.InkCode[9], 0x0109);
    EXPECT_EQ(record.InkColor[0], 0x010A);
    EXPECT_EQ(record.InkColor[1], 0x010B);
    EXPECT_EQ(record.InkColor[2], 0);
}

// Text limits refuse the whole reply: 22 digits are eleven levels, 62 are thirty-one warnings and
// 84 are twenty-one four-digit codes, whereas a binary reply keeps its first thirty warnings.
TEST(StatusReplyParser, TextRepliesThatBreakTheFormAreRejected) {
    const struct {
        const char* what;
        Bytes reply;
    } cases[] = {
        {"no status item", Text("ER:00;")},
        {"no end mark",
         Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'S', 'T', ':', '0', '0', ';'}},
        {"value without ;", Text("ST:04")},
        {"odd digits", Text("ST:4;")},
        {"not hex", Text("ST:0G;")},
        {"eleven ink levels", Text("ST:00;IQ:0102030405060708090A0B;")},
        {"thirty-one warnings", Text("ST:00;WR:" + std::string(62, '1') + ";")},
        {"twenty-one ink codes", Text("ST:00;INK:" + std::string(84, '1') + ";")},
        {"empty ink levels", Text("ST:00;IQ:;")},
        {"header in lower case", Bytes{'@', 'b', 'd', 'c', ' ', 's', 't', '\r', '\n', 0x0C}},
        {"short", Bytes{'@', 'B', 'D', 'C'}},
    };
    for (const auto& c : cases) {
        StatusRecord record;
        EXPECT_EQ(Convert(c.reply, &record), 0) << c.what;
    }
}

TEST(StatusReplyParser, NeverReadsPastTheLength) {
    // Every prefix of a valid reply is parsed without reading beyond it (the sanitizers and the
    // fuzzer watch the reads); only the complete reply converts.
    const Bytes full = Binary({0x01, 1, 0x04, 0x0F, 4, 3, 5, 0, 50, 0x19, 5, 0, 1, 0, 0, 0});
    for (size_t length = 0; length < full.size(); ++length) {
        // Each shorter prefix, from empty to one byte short, must return 0.
        const Bytes prefix(full.begin(), full.begin() + static_cast<long>(length));
        StatusRecord record;
        EXPECT_EQ(Convert(prefix, &record), 0) << length;
    }
    StatusRecord record;
    EXPECT_EQ(Convert(full, &record), 1);
}

}  // namespace
}  // namespace zel
