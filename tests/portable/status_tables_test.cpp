/*
 * Tests the lookups that turn a parsed StatusRecord into display data. GetStatusNo walks a status
 * table row by row, ChooseWarning ranks warnings, and ComputeInkStateBits and ComputeWarningBits
 * pack ink levels and warning codes into masks. SearchStatusInfo and FindPictureSet find rows of
 * kStatusInfoTable and their picture sets. ChannelKind, ReadHbmStatus and FillUrlPattern cover
 * channel ids, the hbm entry walk and the filling of a link pattern. Record builds the zeroed
 * records that most cases share.
 */
#include "status/status_tables.h"
#include "status/url_pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace zel {
namespace {

// Zeroes the whole record so any field not set here is 0; inks default to four at level 50, a
// level that the ink-error case shows matches no ink row.
StatusRecord Record(uint8_t statusCode, uint8_t errorCode, std::vector<uint8_t> warnings = {},
                    std::vector<uint8_t> inks = {50, 50, 50, 50}) {
    StatusRecord record;
    std::memset(&record, 0, sizeof(record));
    record.StatusCode = statusCode;
    record.ErrorCode = errorCode;
    record.WarningCount = static_cast<uint8_t>(warnings.size());
    for (size_t i = 0; i < warnings.size(); ++i) record.Warning[i] = warnings[i];
    record.InkCount = static_cast<uint8_t>(inks.size());
    for (size_t i = 0; i < inks.size(); ++i) record.Ink[i] = inks[i];
    return record;
}

struct CodeCase {
    const char* what;
    StatusRecord record;
    int expected;
};

// One case per row of the status code table, in its order, plus the cases where rows compete.
TEST(StatusCodeTable, EveryRowGivesItsStatusNumber) {
    // Rows are tried in order and the first match wins. An error code outranks a warning, so row 2
    // gives 14 despite warning 0x10. Error 5 looks for an ink at 0, 253, 254 or 255 and falls to 9
    // without one. A warning without its own row also gives 9 with status 0.
    const CodeCase cases[] = {
        {"1 ready without warnings", Record(0x00, 0xFF), 21},
        {"2 error 0", Record(0x00, 0x00, {0x10}), 14},
        {"3 error 1", Record(0x00, 0x01), 18},
        {"4 error 2", Record(0x00, 0x02), 34},
        {"5 error 4", Record(0x00, 0x04), 6},
        {"6 ink 255", Record(0x00, 0x05, {}, {50, 255, 0, 50}), 25},
        {"7 ink 254", Record(0x00, 0x05, {}, {50, 254, 0, 50}), 60},
        {"8 ink 0", Record(0x00, 0x05, {}, {50, 0, 253, 50}), 2},
        {"9 ink 253", Record(0x00, 0x05, {}, {50, 253, 50, 50}), 61},
        {"10 error 6", Record(0x00, 0x06), 5},
        {"11 error 0x10", Record(0x00, 0x10), 31},
        {"12 error 0x12", Record(0x00, 0x12), 30},
        {"13 error 0x29", Record(0x00, 0x29), 67},
        {"14 error 0x2A", Record(0x00, 0x2A), 62},
        {"15 other error", Record(0x00, 0x33), 9},
        {"16 status 8", Record(0x08, 0x00), 19},
        {"17 status 0x0A", Record(0x0A, 0x00), 58},
        {"18 warning 0x10", Record(0x04, 0xFF, {0x10}), 20},
        {"19 warning 0x11", Record(0x04, 0xFF, {0x11}), 20},
        {"20 warning 0x12", Record(0x04, 0xFF, {0x12}), 20},
        {"21 warning 0x13", Record(0x04, 0xFF, {0x13}), 20},
        {"22 warning 0x14", Record(0x04, 0xFF, {0x14}), 20},
        {"23 warning 0x15", Record(0x04, 0xFF, {0x15}), 20},
        {"24 warning 0x16", Record(0x04, 0xFF, {0x16}), 20},
        {"25 warning 0x20", Record(0x04, 0xFF, {0x20}), 32},
        {"26 status 2", Record(0x02, 0xFF), 11},
        {"27 status 3", Record(0x03, 0xFF), 11},
        {"28 status 4", Record(0x04, 0xFF), 1},
        {"29 status 7", Record(0x07, 0xFF), 10},
        {"30 anything else", Record(0x05, 0xFF), 21},
        {"ready with a warning no row names", Record(0x00, 0xFF, {0x17}), 9},
        {"ink error with every ink readable", Record(0x00, 0x05, {}, {1, 100, 252, 50}), 9},
        {"a warning 0x2x is chosen before 0x4x", Record(0x04, 0xFF, {0x44, 0x21}), 1},
        {"0x41 is chosen before 0x10", Record(0x04, 0xFF, {0x10, 0x41}), 1},
        {"0x20 is chosen before 0x10", Record(0x04, 0xFF, {0x10, 0x20}), 32},
        {"0x3x is chosen before 0x1x", Record(0x02, 0xFF, {0x10, 0x31}), 11},
        {"without 1x-4x the first code", Record(0x04, 0xFF, {0x55, 0x10 + 0x50}), 1},
        {"an ink past INKCOLORNUM is not looked at", Record(0x00, 0x05, {}, {50, 50, 50, 50, 0}),
         9},
    };
    for (const CodeCase& c : cases) {
        // The 4 is the model's ink count: the last case's fifth ink at 0 is never looked at.
        EXPECT_EQ(c.expected, GetStatusNo(c.record, 4)) << c.what;
    }
}

TEST(StatusCodeTable, ChosenWarningFollowsTheNibbleOrder) {
    // Warnings rank by high nibble: 2 before 4, both 4 and 3 before 1, and 1 before 5. Among codes
    // with none of these ranks the first wins, and no warnings gives -1.
    EXPECT_EQ(0x21, ChooseWarning(Record(0, 0, {0x44, 0x21})));
    EXPECT_EQ(0x41, ChooseWarning(Record(0, 0, {0x10, 0x41})));
    EXPECT_EQ(0x33, ChooseWarning(Record(0, 0, {0x12, 0x33})));
    EXPECT_EQ(0x12, ChooseWarning(Record(0, 0, {0x55, 0x12})));
    EXPECT_EQ(0x55, ChooseWarning(Record(0, 0, {0x55, 0x66})));
    EXPECT_EQ(-1, ChooseWarning(Record(0, 0)));
}

TEST(StatusBits, InkStateBitsPerInkAndWarningBitsPerCode) {
    // Ink i in bits 4i..4i+3: 0 -> bit 0, 254 -> bit 1, 255 -> bit 2, 253 -> bit 3.
    EXPECT_EQ(0x8421u, ComputeInkStateBits(Record(0, 0, {}, {0, 254, 255, 253}), 4));
    EXPECT_EQ(0x21u, ComputeInkStateBits(Record(0, 0, {}, {0, 254, 255, 253}), 2));
    // Ink 7 at 0 sets bit 28, while inks 8 and 9, also at 0, set nothing, so only eight inks get
    // bits in the 32.
    EXPECT_EQ(0x10000000u,
              ComputeInkStateBits(Record(0, 0, {}, {9, 9, 9, 9, 9, 9, 9, 0, 0, 0}), 10));
    // A record with fewer inks than the model shows has no state for the missing ones.
    EXPECT_EQ(0x0u, ComputeInkStateBits(Record(0, 0, {}, {50, 50}), 4));

    // The six codes set exactly bits 0, 5 and 28, so some codes share a bit or set none.
    EXPECT_EQ(0x1u | 0x2u << 4 | 0x1u << 28,
              ComputeWarningBits(Record(0, 0, {0x10, 0x31, 0x17, 0x18, 0x20, 0x38})));
}

// The search key (kind and status), then each StatusInfoRow value in the order the checks compare
// them.
struct InfoCase {
    int kind, status, simple, notify, message, detail, picture, inkParam, trouble, sound, buttons,
        buttons2;
};

// The status information table, row for row.
TEST(StatusInfoTable, EveryRowIsFoundWithItsValues) {
    // Status -1 is a key of its own, not a fallback: kind 1 with status 1000 is not found even
    // though a kind 1 row with -1 exists. Kind and status must both match, so 14 under kind 2
    // fails, and kind 0 with -1 is the last row, index 30.
    const InfoCase rows[] = {
        {1, 14, 12, 12, 3506, 3006, 7, -1, 0, 16010, 1601, 0},
        {1, 18, 999, 12, 3507, 3007, 1, -1, 0, 0, 1612, 0},
        {1, 34, 6, 12, 3508, 3008, 10, -1, 0, 16010, 1606, 0},
        {1, 6, 5, 12, 3510, 3010, 4, -1, 2, 16003, 1605, 0},
        {1, 2, 10, 12, 3524, 3024, 2, 0, 1, 16008, 1612, 0},
        {1, 25, 10, 12, 3533, 3029, 2, 0, 1, 16008, 1612, 0},
        {1, 60, 10, 12, 3536, 3032, 2, 0, 1, 16008, 1612, 0},
        {1, 61, 10, 12, 3597, 3103, 2, 0, 1, 16008, 1612, 0},
        {1, 5, 3, 12, 3512, 3012, 3, -1, 0, 16001, 1606, 1608},
        {1, 31, 12, 12, 3532, 3028, 7, -1, 0, 16010, 1601, 0},
        {1, 30, 12, 12, 3531, 3027, 9, -1, 0, 16010, 1612, 0},
        {1, 67, 12, 12, 3584, 3081, 11, -1, 0, 16010, 1606, 1608},
        {1, 62, 12, 12, 3586, 3083, 12, -1, 0, 16010, 1606, 0},
        {1, 9, 12, 12, 3514, 3014, 7, -1, 0, 16010, 1601, 0},
        {1, 17, 999, 12, 3501, 3001, 1, -1, 0, 0, 1601, 0},
        {1, 11, 999, 999, 3502, 3002, 1, -1, 0, 0, 1600, 0},
        {1, 1, 1, 1, 3504, 3004, 1, -1, 0, 0, 1600, 0},
        {1, 10, 1, 1, 3523, 3023, 1, -1, 0, 0, 1601, 0},
        {1, 19, 12, 12, 3526, 3026, 2, 0, 1, 16010, 1601, 0},
        {1, 58, 1, 1, 3554, 3050, 1, -1, 0, 0, 1601, 0},
        {1, 20, 9, 9, 3555, 3051, 5, 1, 1, 16007, 1601, 0},
        {1, 32, 13, 501, 3541, 3036, 8, -1, 0, 16011, 1601, 0},
        {1, 16, 12, 12, 3525, 3025, 7, -1, 0, 16010, 1601, 0},
        {1, 21, 11, 11, 3528, 2002, 6, -1, 0, 16009, 1601, 0},
        {1, 22, 14, 14, 3528, 2002, 6, -1, 0, 16009, 1601, 0},
        {1, 59, 12, 12, 3582, 3079, 7, -1, 0, 16010, 1600, 1614},
        {1, -1, 12, 12, 3529, 2101, 7, -1, 0, 16010, 1601, 0},
        {2, 22, 11, 11, 3528, 2002, 6, -1, 0, 16009, 1601, 0},
        {2, -1, 11, 11, 3530, 2102, 6, -1, 0, 16009, 1601, 0},
        {0, 1000, 1, 1, 3527, 2001, 1, -1, 0, 0, 1600, 0},
        {0, -1, 11, 11, 3528, 2002, 6, -1, 0, 16009, 1600, 0},
    };
    for (const InfoCase& c : rows) {
        const int index = SearchStatusInfo(c.kind, c.status);
        ASSERT_GE(index, 0) << c.kind << "/" << c.status;
        const StatusInfoRow& row = kStatusInfoTable[index];
        EXPECT_EQ(c.simple, row.simpleNo) << c.status;
        EXPECT_EQ(c.notify, row.notifyCategory) << c.status;
        EXPECT_EQ(c.message, row.messageId) << c.status;
        EXPECT_EQ(c.detail, row.detailId) << c.status;
        EXPECT_EQ(c.picture, row.pictureSet) << c.status;
        EXPECT_EQ(c.inkParam, row.inkParam) << c.status;
        EXPECT_EQ(c.trouble, row.troubleNo) << c.status;
        EXPECT_EQ(c.sound, row.soundId) << c.status;
        EXPECT_EQ(c.buttons, row.buttons) << c.status;
        EXPECT_EQ(c.buttons2, row.buttons2) << c.status;
        EXPECT_EQ(0, row.reserved);
        // Every row's picture set must exist in the picture table.
        ASSERT_NE(nullptr, FindPictureSet(row.pictureSet)) << c.status;
    }
    EXPECT_EQ(-1, SearchStatusInfo(1, 1000));
    EXPECT_EQ(-1, SearchStatusInfo(2, 14));
    EXPECT_EQ(30, SearchStatusInfo(0, -1));
}

TEST(StatusInfoTable, PictureSets) {
    // Each line holds a picture set id, then bitmapId, value3, value4, blinkIconId and value6; the
    // ids run from 1 to 12, and 13 is absent.
    const uint32_t expected[12][6] = {
        {1, 511, 1, 759, 0, 0},    {2, 512, 1, 761, 0, 1},    {3, 512, 1, 760, 770, 1},
        {4, 512, 1, 752, 0, 1},    {5, 510, 1, 761, 0, 1},    {6, 512, 1, 750, 0, 1},
        {7, 512, 1, 758, 0, 1},    {8, 510, 1, 758, 0, 1},    {9, 512, 1, 760, 0, 1},
        {10, 512, 1, 762, 814, 1}, {11, 512, 1, 760, 814, 1}, {12, 512, 1, 760, 770, 1},
    };
    for (const auto& values : expected) {
        const PictureSet* set = FindPictureSet(static_cast<int>(values[0]));
        ASSERT_NE(nullptr, set);
        EXPECT_EQ(values[1], set->bitmapId);
        EXPECT_EQ(values[2], set->value3);
        EXPECT_EQ(values[3], set->value4);
        EXPECT_EQ(values[4], set->blinkIconId);
        EXPECT_EQ(values[5], set->value6);
    }
    EXPECT_EQ(nullptr, FindPictureSet(13));
}

TEST(ChannelKinds, ByChannelId) {
    // Four ids count as tagged, 0x2000001 as hbm, and 0 and 0x5 as none, so the neighbours 0x4 and
    // 0x5 differ.
    for (uint32_t id : {0x4u, 0x10000005u, 0x10010003u, 0x10000003u}) {
        EXPECT_EQ(kChannelKindTagged, ChannelKind(id));
    }
    EXPECT_EQ(kChannelKindHbm, ChannelKind(0x2000001));
    EXPECT_EQ(kChannelKindNone, ChannelKind(0));
    EXPECT_EQ(kChannelKindNone, ChannelKind(0x5));
}

TEST(HbmReply, WalksEntriesToTheStatusEntry) {
    struct Case {
        const char* what;
        std::vector<uint8_t> reply;
        bool found;
        int status;
    };
    // A reply starts with the letters hbm in either case, followed by entries of type, length and
    // data. Entry 0xFE holds the status as its first data byte, 0xFF ends the walk, and an entry
    // longer than what remains fails. The second case skips a two-byte entry and reads 7.
    const Case cases[] = {
        {"status first", {'h', 'b', 'm', 0xFE, 1, 22}, true, 22},
        {"upper case, after another entry", {'H', 'B', 'M', 0x01, 2, 9, 9, 0xFE, 2, 7, 1}, true, 7},
        {"end entry first", {'h', 'b', 'm', 0xFF, 0, 0xFE, 1, 22}, false, 0},
        {"entry past the end", {'h', 'b', 'm', 0x01, 9, 1, 0xFE, 1, 22}, false, 0},
        {"status entry cut", {'h', 'b', 'm', 0xFE, 2, 22}, false, 0},
        {"status entry without data", {'h', 'b', 'm', 0xFE, 0}, false, 0},
        {"no status entry", {'h', 'b', 'm', 0x01, 1, 5}, false, 0},
        {"not hbm", {'h', 'b', 'x', 0xFE, 1, 22}, false, 0},
        {"too short", {'h', 'b'}, false, 0},
    };
    for (const Case& c : cases) {
        int status = 0;
        EXPECT_EQ(c.found, ReadHbmStatus(c.reply.data(), c.reply.size(), &status)) << c.what;
        if (c.found) {
            EXPECT_EQ(c.status, status) << c.what;
        }
    }
}

TEST(UrlPattern, FillsNumbersAndTextsInOrderAndNothingElse) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* expected;
    };
    // One number and two texts, taken left to right by %d and %s.
    const std::vector<PatternArgument> arguments = {6, std::wstring(L"75"), std::wstring(L"NA")};
    // %% writes one percent, while %x, %n and %p pass through and take no argument. Conversions
    // after the arguments run out write nothing, and a lone trailing % stays.
    const Case cases[] = {
        {L"&ink=%d,%s,%s", L"&ink=6,75,NA"}, {L"100%% %d", L"100% 6"}, {L"%x%n%p %d", L"%x%n%p 6"},
        {L"%d %s %s %s %d", L"6 75 NA  "},   {L"end%", L"end%"},
    };
    for (const Case& c : cases) EXPECT_EQ(FillUrlPattern(c.pattern, arguments), c.expected);
}

}  // namespace
}  // namespace zel
