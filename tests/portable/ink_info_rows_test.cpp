// The cartridge information dialog's rows: icons, the data file's cartridge table, the date text
// and the genuine column.
#include <gtest/gtest.h>

#include <cstring>

#include "cartridge/ink_info_rows.h"
#include "cartridge/logo_flags.h"

namespace {

zel::CartridgeInfoRecord Record(uint16_t ic1, uint16_t ic2, const char* logo) {
    zel::CartridgeInfoRecord record;
    zel::ResetCartridgeInfoRecord(&record);
    record.Ic1 = ic1;
    record.Ic2 = ic2;
    record.LogoTextLength = static_cast<uint8_t>(std::strlen(logo));
    std::memcpy(record.LogoText, logo, record.LogoTextLength);
    return record;
}

TEST(InkInfoRows, IconsFollowTheInkCodeTable) {
    const std::pair<int, int> cases[] = {{1, 779},     {45313, 779}, {41280, 780}, {3, 781},
                                         {17156, 782}, {25104, 783}, {7, 784},     {21512, 785},
                                         {9, 786},     {16, 791},    {2, 0},       {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(zel::InkInfoIconId(c.first), c.second) << c.first;
}

TEST(InkInfoRows, TableValuesDecodeFromHexPairsWithTheAtText) {
    zel::CsicEntry entry;
    // "12,34,ZC-@1" with @ standing for the given text.
    ASSERT_TRUE(zel::DecodeCsicValue(L"31322C33342C5A432D4031", L"Black ", &entry));
    EXPECT_EQ(entry.ic1, 12);
    EXPECT_EQ(entry.ic2, 34);
    EXPECT_EQ(entry.name, L"ZC-Black 1");
    for (const wchar_t* bad : {L"", L"313", L"3132", L"31322C", L"ZZ", L"41412C31322C58"}) {
        EXPECT_FALSE(zel::DecodeCsicValue(bad, L"", &entry)) << bad;
    }
}

// The date text takes the numbers without printf: other conversions stay as written.
TEST(InkInfoRows, DateNumbersAreFilledWithoutPrintf) {
    EXPECT_EQ(zel::FillNumbers(L"20%02d/%02d", 7, 12), L"2007/12");
    EXPECT_EQ(zel::FillNumbers(L"%d-%d 100%%", 7, 12), L"7-12 100%");
    EXPECT_EQ(zel::FillNumbers(L"%s %n %d %d %d", 7, 12), L"%s %n 7 12 %d");
}

// The first black entry matching both numbers names the cartridge; one whose IC2 differs is
// skipped; a colour match replaces it.
TEST(InkInfoRows, NameAndTypeComeFromTheMatchingEntry) {
    const std::vector<zel::CsicEntry> black = {{5, 9, L"wrong"}, {5, 6, L"Black"}};
    const std::vector<zel::CsicEntry> colour = {{1, 1, L"Cyan"}, {5, 6, L"Photo Black"}};
    zel::InkInfoRow row = zel::MakeInkInfoRow(Record(5, 6, ""), 0, -1, black, {});
    EXPECT_EQ(row.name, L"Black");
    EXPECT_EQ(row.typeString, 30781u);
    row = zel::MakeInkInfoRow(Record(5, 6, ""), 0, -1, black, colour);
    EXPECT_EQ(row.name, L"Photo Black");
    EXPECT_EQ(row.typeString, 30801u);
    row = zel::MakeInkInfoRow(Record(7, 7, ""), 0, -1, black, colour);
    EXPECT_TRUE(row.name.empty());
    EXPECT_EQ(row.typeString, 0u);
}

TEST(InkInfoRows, DateOnlyWithAYear) {
    zel::CartridgeInfoRecord record = Record(1, 1, "");
    EXPECT_FALSE(zel::MakeInkInfoRow(record, 0, -1, {}, {}).hasDate);
    record.Pdy = 107;
    record.Pdm = 12;
    const zel::InkInfoRow row = zel::MakeInkInfoRow(record, 0, -1, {}, {});
    EXPECT_TRUE(row.hasDate);
    EXPECT_EQ(row.year, 7);
    EXPECT_EQ(row.month, 12);
}

// With a LOGO result the position's bit of (LOGO | LOGO >> 8) & 0x3F decides; without one the
// logo text does: a genuine text, another text shown as it is, or nothing.
TEST(InkInfoRows, GenuineColumnFromTheLogoResultOrTheLogoText) {
    const zel::CartridgeInfoRecord record = Record(1, 1, "FAKE");
    EXPECT_EQ(zel::MakeInkInfoRow(record, 2, 0x400, {}, {}).genuineString, 30694u);
    EXPECT_EQ(zel::MakeInkInfoRow(record, 1, 0x400, {}, {}).genuineString, 30692u);
    EXPECT_EQ(zel::MakeInkInfoRow(record, 5, 0xFFFFFFFFLL, {}, {}).genuineString, 30694u);
    zel::InkInfoRow row = zel::MakeInkInfoRow(record, 0, -1, {}, {});
    EXPECT_EQ(row.genuineString, 0u);
    EXPECT_EQ(row.genuineText, L"FAKE");
    row = zel::MakeInkInfoRow(Record(1, 1, zel::kGenuineLogoLong), 0, -1, {}, {});
    EXPECT_EQ(row.genuineString, 30692u);
    row = zel::MakeInkInfoRow(Record(1, 1, ""), 0, -1, {}, {});
    EXPECT_EQ(row.genuineString, 0u);
    EXPECT_TRUE(row.genuineText.empty());
}

}  // namespace
