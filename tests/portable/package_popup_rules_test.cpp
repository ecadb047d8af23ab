// The shop package pop-up's rules: the picture table walk (bounded by the table's bytes), the
// colour codes, the printed picture's place and the shop address filled without printf.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "inksupply/package_popup_print_layout.h"
#include "inksupply/package_popup_rules.h"
#include "inksupply/picture_table.h"
#include "inksupply/same_drivers_command.h"

namespace {

// Writes each 16-bit word low byte first, so a list of words becomes the table's raw bytes. Three
// words make one 6-byte row: index, bitmap id and string id.
std::vector<uint8_t> Table(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (uint16_t word : words) {
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    return bytes;
}

TEST(InkPictureTable, FindsTheRowOfTheIndexOrFallsBackToTheFirst) {
    // Holds rows for indexes 0 and 2, then the 0xFFFF end row, then a row for 5 that the walk
    // never reaches.
    const std::vector<uint8_t> table =
        Table({0, 31200, 31160, 2, 31202, 31162, 0xFFFF, 0, 0, 5, 31205, 31165});
    const struct {
        int index;
        uint16_t bitmap;
        uint16_t text;
        bool found;
    } cases[] = {{2, 31202, 31162, true},
                 {0, 31200, 31160, true},
                 {4, 31200, 31160, false},
                 // A row after the end row is not part of the table.
                 {5, 31200, 31160, false}};
    for (const auto& c : cases) {
        const auto choice = zel::FindInkPicture(table.data(), table.size(), c.index);
        // A value comes back even when the index is missing: the first row stands in and found is
        // false.
        ASSERT_TRUE(choice.has_value()) << c.index;
        EXPECT_EQ(choice->row.bitmapId, c.bitmap) << c.index;
        EXPECT_EQ(choice->row.stringId, c.text) << c.index;
        EXPECT_EQ(choice->found, c.found) << c.index;
    }
}

TEST(InkPictureTable, AWalkWithoutAnEndRowStopsAtTheTablesBytes) {
    // Copied into a buffer of exactly its size, so the sanitizer sees any read past it.
    const std::vector<uint8_t> table = Table({1, 31201, 31161, 3, 31203, 31163});
    const std::vector<uint8_t> exact(table.begin(), table.end());
    auto choice = zel::FindInkPicture(exact.data(), exact.size(), 3);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->row.bitmapId, 31203);
    choice = zel::FindInkPicture(exact.data(), exact.size(), 7);
    ASSERT_TRUE(choice.has_value());
    EXPECT_FALSE(choice->found);
    EXPECT_EQ(choice->row.bitmapId, 31201);
    // A torn last row is not read.
    const std::vector<uint8_t> torn(table.begin(), table.begin() + 10);
    choice = zel::FindInkPicture(torn.data(), torn.size(), 3);
    ASSERT_TRUE(choice.has_value());
    EXPECT_FALSE(choice->found);
    EXPECT_FALSE(zel::FindInkPicture(torn.data(), 5, 1).has_value()) << "no whole row";
    // With only the end row there is no first row to fall back on, so nothing is returned.
    const std::vector<uint8_t> onlyEnd = Table({0xFFFF, 0, 0});
    EXPECT_FALSE(zel::FindInkPicture(onlyEnd.data(), onlyEnd.size(), 0).has_value());
}

// Codes are matched as whole strings, with case mattering. An unknown code gets the first bitmap
// and colour index 0 with known false. Two codes may share one bitmap and index, as OR and BL do.
TEST(InkColourCodes, AreComparedExactly) {
    const struct {
        const wchar_t* code;
        uint16_t bitmap;
        int index;
        bool known;
    } cases[] = {{L"BK", 31200, 0, true},   {L"C", 31201, 1, true},   {L"CL", 31199, 99, true},
                 {L"CLR", 31222, 12, true}, {L"OR", 31221, 11, true}, {L"BL", 31221, 11, true},
                 {L"LGY", 31223, 13, true}, {L"bk", 31200, 0, false}, {L"", 31200, 0, false},
                 {L"RD", 31210, 10, true},  {L"GRX", 31200, 0, false}};
    for (const auto& c : cases) {
        const zel::InkColourCode code = zel::LookUpInkColour(c.code);
        EXPECT_EQ(code.bitmapId, c.bitmap);
        EXPECT_EQ(code.colourIndex, c.index);
        EXPECT_EQ(code.known, c.known);
    }
}

// The screen size is scaled to printer dots and centred. For example, 240 px at 96 dpi is 240 *
// 300 / 96 = 750 dots, and 300 px is 937 (937.5 cut down). The left of 97 is half of what those
// 750 dots leave of the area's width. A screen resolution of 0 gives an all-zero rectangle.
TEST(PrintedPackagePicture, KeepsItsScreenSizeCentredInTheArea) {
    const struct {
        int width, height, screen, printer;
        zel::PrintedPictureRect expected;
    } cases[] = {{240, 300, 96, 300, {97, 121, 750, 937}},
                 // Wider than 80 mm: starts at the left edge.
                 {400, 300, 96, 300, {0, 121, 1250, 937}},
                 {120, 150, 96, 600, {569, 712, 750, 937}},
                 {120, 150, 0, 300, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        const zel::PrintedPictureRect rect =
            zel::LayOutPrintedPicture(c.width, c.height, c.screen, c.screen, c.printer, c.printer);
        EXPECT_EQ(rect.left, c.expected.left) << c.width << " at " << c.printer;
        EXPECT_EQ(rect.top, c.expected.top) << c.width << " at " << c.printer;
        EXPECT_EQ(rect.width, c.expected.width) << c.width << " at " << c.printer;
        EXPECT_EQ(rect.height, c.expected.height) << c.width << " at " << c.printer;
    }
}

TEST(PackagePopupRules, MutexNameLevelAndShopAddress) {
    // Backslashes become forward slashes, and the second text is appended with no separator.
    EXPECT_EQ(zel::PackagePopupMutexName(L"\\\\server\\ZJ5000", L"03"), L"//server/ZJ500003");
    using zel::PackagePopupVersion;
    EXPECT_EQ(zel::PackagePopupLevel(L"L", PackagePopupVersion::kFirst), L"Low");
    // The same level code reads differently by version: LH is End in the first and Low2 in the
    // second.
    EXPECT_EQ(zel::PackagePopupLevel(L"LH", PackagePopupVersion::kFirst), L"End");
    EXPECT_EQ(zel::PackagePopupLevel(L"LH", PackagePopupVersion::kSecond), L"Low2");
    EXPECT_EQ(zel::PackagePopupLevel(L"E", PackagePopupVersion::kSecond), L"End");

    // Each %s takes the next of the three values in turn, and a %s past the third becomes empty.
    // %% becomes one %, and any other % sequence, or a % at the end, stays as written.
    const struct {
        const wchar_t* pattern;
        const wchar_t* address;
    } cases[] = {{L"https://shop/?m=%s&i=%s&s=%s", L"https://shop/?m=ZJ5000&i=ZJI-C50&s=77"},
                 // Never a printf format: other conversions stay as text, extra places stay empty.
                 {L"https://shop/%d%n%x?m=%s", L"https://shop/%d%n%x?m=ZJ5000"},
                 {L"%s/%s/%s/%s/%s 100%%", L"ZJ5000/ZJI-C50/77// 100%"},
                 {L"end%", L"end%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(zel::FillShopAddress(c.pattern, L"ZJ5000", L"ZJI-C50", L"77"), c.address);
    }
}

TEST(SameDriverCommandLine, QuotesTheProgramAndEveryValue) {
    const zel::SameDriverPrinter printer{L"Office ZJ5000", L"USB001"};
    // The program, type, printer, port, driver and model are each quoted. /O takes its quote with
    // no space, and passing true replaces /A by /ASMRT.
    EXPECT_EQ(zel::SameDriverCommandLine(L"C:\\Program Files\\KAVRO\\order.exe", false, L"MENU",
                                         printer, L"KAVRO ZJ5000 series", L"ZJ5000"),
              L"\"C:\\Program Files\\KAVRO\\order.exe\" /A /T \"MENU\" /P \"Office ZJ5000\" "
              L"/O\"USB001\" /D \"KAVRO ZJ5000 series\" /M \"ZJ5000\"");
    EXPECT_EQ(zel::SameDriverCommandLine(L"o.exe", true, L"MENU", printer, L"d", L"m"),
              L"\"o.exe\" /ASMRT /T \"MENU\" /P \"Office ZJ5000\" /O\"USB001\" /D \"d\" /M \"m\"");
}

}  // namespace
