// The texts between the launcher, the ink-order program and the notice: the option text, the
// codes read back, the "%s" places of outside texts and the main message.
#include <gtest/gtest.h>

#include "inksupply/ink_order_codes.h"
#include "inksupply/ink_order_message.h"
#include "inksupply/ink_order_option_text.h"
#include "inksupply/text_places.h"

namespace {

// Builds a source with no levels or ink codes; each test fills those in itself.
zel::InkOrderOptionSource Source() {
    zel::InkOrderOptionSource s;
    s.mode = L"AUTO20";
    s.printerName = L"KAVRO ZJ5000 series";
    s.driverName = L"KAVRO ZJ5000 series";
    s.modelId = L"ZJ5000";
    s.portName = L"FILE:";
    return s;
}

// Seven levels and codes are given, but only six are written. /L uses two uppercase hex digits per
// level (0x4B, 5 and 255 give 4B05FF), /N holds the positions 01 to 06, and /IC holds two decimal
// digits per code. The first six lines start with a space and the last three do not.
TEST(InkOrderOptionText, LinesInOrderWithTwoCharactersPerInk) {
    zel::InkOrderOptionSource s = Source();
    s.levels = {0x4B, 5, 255, 60, 20, 30, 40};
    s.inkCodes = {1, 3, 4, 5, 6, 7, 1};
    EXPECT_EQ(*zel::InkOrderOptionText(s),
              L" /A\n /T \"AUTO20\"\n /P \"KAVRO ZJ5000 series\"\n /D \"KAVRO ZJ5000 series\"\n"
              L" /M \"ZJ5000\"\n /O \"FILE:\"\n/L \"4B05FF3C141E\"\n/N \"010203040506\"\n"
              L"/IC \"010304050607\"\n");
}

// Ink code 104 has no two-digit form, so that ink is written as 00 in both /IC and /N and ink 3
// stays in third place. Reading the codes back fills the unused places with 0. A quote or a line
// break in a name refuses the whole text.
TEST(InkOrderOptionText, LongInkCodesKeepLaterInksInPlaceAndQuotesAreRefused) {
    zel::InkOrderOptionSource s = Source();
    s.levels = {10, 20, 30};
    s.inkCodes = {1, 104, 3};
    const std::wstring text = *zel::InkOrderOptionText(s);
    EXPECT_NE(text.find(L"/IC \"010003\"\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"/N \"010002\"\n"), std::wstring::npos) << text;
    EXPECT_EQ(zel::ParseTwoDigitCodes(L"010003"), (std::array<int, 6>{1, 0, 3, 0, 0, 0}));

    s.printerName = L"Evil\" /T \"MENU";
    EXPECT_FALSE(zel::InkOrderOptionText(s));
    s.printerName = L"Line\nbreak";
    EXPECT_FALSE(zel::InkOrderOptionText(s));
}

// Two characters make one level and at most six are read. A trailing odd character is dropped, as
// the 1 in Z91 is, and a seventh pair is ignored. Mode names match without regard to case, and
// AUTO0 or empty text gives kOrderTypeNone.
TEST(InkOrderCodes, RemainingInkCodesModesAndColours) {
    EXPECT_EQ(zel::ParseRemainingInkCodes(L"NAREWECI7Z0a"),
              (std::vector<uint8_t>{255, 254, 254, 253, 112, 10}));
    EXPECT_EQ(zel::ParseRemainingInkCodes(L"Z91"), (std::vector<uint8_t>{0}));
    EXPECT_EQ(zel::ParseRemainingInkCodes(L"01020304050607"),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(zel::ParseRemainingInkCodes(L"").empty());
    EXPECT_EQ(zel::OrderTypeOfMode(L"auto10"), zel::kOrderTypeAuto10);
    EXPECT_EQ(zel::OrderTypeOfMode(L"Menu"), zel::kOrderTypeMenu);
    EXPECT_EQ(zel::OrderTypeOfMode(L"AUTO00"), zel::kOrderTypeAuto00);
    EXPECT_EQ(zel::OrderTypeOfMode(L"AUTO0"), zel::kOrderTypeNone);
    EXPECT_EQ(zel::OrderTypeOfMode(L""), zel::kOrderTypeNone);
    EXPECT_EQ(zel::ColourNumberOfInkCode(7), 6);
    EXPECT_EQ(zel::ColourNumberOfInkCode(2), 0);
}

// Only %s is filled, in order, with an empty text once the list runs out. %% becomes %, and other
// specifiers and a trailing % stay as written.
TEST(TextPlaces, OnlyPlainPlacesAreFilled) {
    EXPECT_EQ(zel::FillTextPlaces(L"Buy %s for %s.", {L"ink", L"ZJ5000"}), L"Buy ink for ZJ5000.");
    EXPECT_EQ(zel::FillTextPlaces(L"%n%d%x %ls 100%% %s %s", {L"a"}), L"%n%d%x %ls 100% a ");
    EXPECT_EQ(zel::FillTextPlaces(L"ends in %", {}), L"ends in %");
}

TEST(InkOrderMessage, CartridgesBelowTheThresholdInTheStyleOrder) {
    const std::vector<zel::NoticeCartridge> carts = {{L"ZJ-41 Black", L"ZJ41BK", true},
                                                     {L"ZJ-42 Cyan", L"ZJ42C", false},
                                                     {L"ZJ-42 Magenta", L"ZJ42M", true},
                                                     {L"", L"", true},
                                                     {L"ZJ-42 Yellow", L"", true}};
    // With threshold 20 only levels under it are listed (19 and 0, not 50). Each line starts with
    // CRLF, and Cyan's false flag leaves its code out. The nameless entry and Yellow, whose code
    // is empty, are not listed, not even with no levels and threshold 100.
    const std::wstring list = zel::CartridgeListText(carts, {19, 0, 50, 3, 2}, 20);
    EXPECT_EQ(list, L"\r\nZJ-41 Black ZJ41BK\r\nZJ-42 Cyan\r\n");
    EXPECT_EQ(zel::CartridgeListText(carts, {}, 100),
              L"\r\nZJ-41 Black ZJ41BK\r\nZJ-42 Cyan\r\nZJ-42 Magenta ZJ42M\r\n");

    zel::MainMessageParts p;
    p.pattern = L"[%s|%s|%s|%s]";
    p.buyButton = L"B";
    p.laterButton = L"L";
    p.printerName = L"P";
    p.cartridgeList = L"C";
    struct {
        int type, style;
        bool shutOff;
        const wchar_t* text;
    } cases[] = {
        {3, 1, true, L"[B|C||]"},  {3, 1, false, L"[B|P||]"},   {3, 3, false, L"[B|||]"},
        {5, 1, true, L"[B|C|L|]"}, {5, 1, false, L"[C|B|P|L]"}, {6, 3, true, L"[C|B|L|]"},
        {7, 1, true, L"[B|C||]"},  {7, 1, false, L"[C|B|P|]"},  {7, 3, false, L"[C|B||]"},
        {4, 2, false, L""},        {9, 1, false, L""},
    };
    // Type and style choose which parts fill the four places and in what order. With shutOffLayout
    // set the printer name never appears, and types 4 and 9 give no message here.
    for (const auto& c : cases) {
        p.orderType = c.type;
        p.style = c.style;
        p.shutOffLayout = c.shutOff;
        EXPECT_EQ(zel::ComposeMainMessage(p), c.text)
            << c.type << "/" << c.style << "/" << c.shutOff;
    }
    EXPECT_EQ(zel::MainMessageString(7, true), 31254u);
    EXPECT_EQ(zel::MainMessageString(3, false), 31600u);
}

}  // namespace
