// The genuine-cartridge check's rules: result layout, the RC and LOGO fields, the logo texts,
// the country table, the interval rule and the print-time plan, and the model match.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cartridge/cartridge_check_result.h"
#include "cartridge/check_interval.h"
#include "cartridge/geo_rules.h"
#include "cartridge/logo_flags.h"
#include "cartridge/model_id_match.h"
#include "cartridge/print_time_check_rules.h"
#include "cartridge/status_code_fields.h"
#include "status/status_reply_parser.h"

namespace zel {
namespace {

using Flags = std::vector<int32_t>;

// Copies the six slot flags into a vector so that EXPECT_EQ compares and prints whole rows.
Flags ToVector(const int32_t (&flags)[kCartridgeSlots]) {
    return Flags(flags, flags + kCartridgeSlots);
}

// A field the reply did not carry; Present builds a carried field with the given bits.
constexpr StatusCodeField kAbsent = {false, 0};
StatusCodeField Present(uint32_t bits) { return {true, bits}; }

TEST(CartridgeCheckResult, DetailSizeIsWhatCallersAllocate) {
    EXPECT_EQ(kCartridgeCheckDetailBytes, 60u);
}

// One RC code case: the mask of ink positions it yields, and the lowest position in that mask,
// which is -1 when the mask is empty.
struct RcCase {
    const char* what;
    StatusCodeField rc;
    uint32_t mask;
    int lowest;
};

TEST(RcCode, NamesOnlyPositionsZeroToFive) {
    // Only bits 0 to 5 name positions. An absent field or 0 stands for all six (0x3F), and higher
    // bits are dropped, so 0x41 gives 0x01 and 0x40 gives nothing. 0x24 is positions 2 and 5, so
    // its lowest position is 2.
    const RcCase cases[] = {
        {"absent", kAbsent, 0x3F, 0},
        {"zero asks for all", Present(0), 0x3F, 0},
        {"0x41 names position 0 only", Present(0x41), 0x01, 0},
        {"0x40 names none", Present(0x40), 0, -1},
        {"0xFFFFFFFF present names all", Present(0xFFFFFFFF), 0x3F, 0},
        {"0x24", Present(0x24), 0x24, 2},
        {"0x80000020", Present(0x80000020), 0x20, 5},
    };
    for (const RcCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InkMaskOfRcCode(c.rc), c.mask);
        EXPECT_EQ(LowestInkPosition(InkMaskOfRcCode(c.rc)), c.lowest);
    }
    // Walking the positions as the requests do never leaves the six slots.
    uint32_t mask = 0;
    // The loop takes the lowest position, clears its bit and repeats until -1, as the requests do;
    // with 0x41 it visits position 0 only.
    ASSERT_EQ(InkMaskForRequests(true, Present(0x41), false, &mask), 0);
    std::vector<int> asked;
    for (int position = LowestInkPosition(mask); position >= 0;
         position = LowestInkPosition(mask)) {
        asked.push_back(position);
        mask &= ~(1u << position);
    }
    EXPECT_EQ(asked, std::vector<int>({0}));
    // Bits above 5 alone give -1, so such a mask never yields a position past the six slots.
    EXPECT_EQ(LowestInkPosition(0xFFFFFFC0u), -1);
}

TEST(RcCode, MaskForRequests) {
    struct Case {
        const char* what;
        bool useRc;
        StatusCodeField rc;
        bool interactive;
        int result;
        uint32_t mask;
    } const cases[] = {
        {"without the RC code", false, Present(0x01), false, 0, 0x3F},
        {"RC code bits", true, Present(0x05), false, 0, 0x05},
        {"RC code 0", true, Present(0), false, 0, 0x3F},
        {"absent, not interactive", true, kAbsent, false, -64, 0x3F},
        {"absent, interactive", true, kAbsent, true, 0, 0x3F},
        {"names no position", true, Present(0x40), true, -64, 0},
        {"all bits from the printer", true, Present(0xFFFFFFFF), false, 0, 0x3F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mask starts at 99, so each case shows that the function writes it, failing cases
        // included.
        uint32_t mask = 99;
        EXPECT_EQ(InkMaskForRequests(c.useRc, c.rc, c.interactive, &mask), c.result);
        EXPECT_EQ(mask, c.mask);
    }
}

TEST(LogoFlags, FromTheLogoField) {
    struct Case {
        const char* what;
        uint32_t logo;
        uint32_t mask;
        Flags flags;
    } const cases[] = {
        {"none", 0, 0x3F, {0, 0, 0, 0, 0, 0}},
        {"low bits", 0x05, 0x3F, {1, 0, 1, 0, 0, 0}},
        {"high bits", 0x2200, 0x3F, {0, 1, 0, 0, 0, 1}},
        {"masked by the RC code", 0x3F, 0x12, {0, 1, 0, 0, 1, 0}},
        {"all bits", 0xFFFFFFFF, 0x3F, {1, 1, 1, 1, 1, 1}},
        {"sign bit alone flags nothing", 0x80000000, 0x3F, {0, 0, 0, 0, 0, 0}},
        {"bits 6, 7, 14 and up ignored", 0xFFFFC0C0, 0x3F, {0, 0, 0, 0, 0, 0}},
        {"empty mask", 0x3F, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags start at 7 so that every slot must be overwritten, with 0 wherever nothing is
        // flagged.
        int32_t flags[kCartridgeSlots] = {7, 7, 7, 7, 7, 7};
        CheckLOGOflagErr(c.logo, c.mask, flags);
        EXPECT_EQ(ToVector(flags), c.flags);
    }
}

// Builds a record with the given format version and logo text, setting the terminator and length
// by hand. The text must fit in LogoText.
CartridgeInfoRecord Record(int version, const std::string& logo, bool cut = false) {
    CartridgeInfoRecord record;
    ResetCartridgeInfoRecord(&record);
    record.FormatVersion = static_cast<uint8_t>(version);
    std::memcpy(record.LogoText, logo.data(), logo.size());
    record.LogoText[logo.size()] = '\0';
    record.LogoTextLength = static_cast<uint8_t>(logo.size());
    record.LogoTextCut = cut;
    return record;
}

TEST(LogoFlags, FromTheLogoTexts) {
    const std::string longText = kGenuineLogoLong;
    // Only the exact short or long genuine text passes. A trailing space, a prefix or a different
    // case is flagged, while format version 0 is never flagged.
    const CartridgeInfoRecord records[kCartridgeSlots] = {
        Record(1, kGenuineLogoShort),                     // genuine
        Record(1, longText),                              // genuine
        Record(1, std::string(kGenuineLogoShort) + " "),  // trailing space
        Record(0, "anything"),                            // version 00 never flagged
        Record(1, longText.substr(0, 9)),                 // a prefix
        Record(1, "kavro"),                               // case counts
    };
    const bool allParsed[kCartridgeSlots] = {true, true, true, true, true, true};
    int32_t flags[kCartridgeSlots];
    CheckLOGOstringErr(records, allParsed, 0x3F, flags);
    EXPECT_EQ(ToVector(flags), Flags({0, 0, 1, 0, 1, 1}));
    // Unlike CheckLOGOflagErr, a zero mask here means all six positions.
    CheckLOGOstringErr(records, allParsed, 0, flags);  // 0 asks for all
    EXPECT_EQ(ToVector(flags), Flags({0, 0, 1, 0, 1, 1}));
    CheckLOGOstringErr(records, allParsed, 0x04, flags);
    EXPECT_EQ(ToVector(flags), Flags({0, 0, 1, 0, 0, 0}));
    // A slot not marked parsed always gets 0, even when its text would be flagged.
    const bool someParsed[kCartridgeSlots] = {true, true, false, true, true, false};
    CheckLOGOstringErr(records, someParsed, 0x3F, flags);
    EXPECT_EQ(ToVector(flags), Flags({0, 0, 0, 0, 1, 0}));
    // A text cut to the capacity never counts as genuine, whatever it starts with.
    const CartridgeInfoRecord cut = Record(1, kGenuineLogoShort, true);
    EXPECT_FALSE(IsGenuineLogoText(cut));
    // A zero byte inside the text does not end the comparison early.
    EXPECT_FALSE(IsGenuineLogoText(Record(1, std::string(kGenuineLogoShort) + '\0' + "X")));
}

// Builds a binary status reply: the fixed header text, then the byte count of the fields in the
// first of two bytes (only counts below 256 fit), then the field bytes.
std::vector<uint8_t> BinaryStatus(const std::vector<uint8_t>& fields) {
    std::vector<uint8_t> reply = {
        '@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', static_cast<uint8_t>(fields.size()), 0};
    for (uint8_t byte : fields) reply.push_back(byte);
    return reply;
}

TEST(StatusCodeFields, AllBitsFromThePrinterAreNotAbsent) {
    StatusRecord record{};
    // The reply has three fields, each given as type, length and data. The two four-byte fields of
    // all ones must read as present with every bit set, not as missing; the second reply keeps
    // only the first field, so both codes read as absent.
    const std::vector<uint8_t> withFields = BinaryStatus(
        {0x01, 1, 0x04, 0x0E, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0x24, 4, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(ConvertStatusInfo(&record, withFields.data(), withFields.size()), 1);
    EXPECT_TRUE(RcCodeOf(record).Present);
    EXPECT_EQ(RcCodeOf(record).Bits, 0xFFFFFFFFu);
    EXPECT_TRUE(LogoResultOf(record).Present);

    const std::vector<uint8_t> without = BinaryStatus({0x01, 1, 0x04});
    ASSERT_EQ(ConvertStatusInfo(&record, without.data(), without.size()), 1);
    EXPECT_FALSE(RcCodeOf(record).Present);
    EXPECT_FALSE(LogoResultOf(record).Present);
}

// Each geo id maps to a dialog type, an interval and a parameter. Ids outside the table, including
// 0 and -1, give dialog 0, interval never and parameter 0.
TEST(GeoRules, RowsByGeoId) {
    struct Case {
        int32_t geoId;
        int32_t dialog;
        int32_t interval;
        int32_t parameter;
    } const cases[] = {
        {39, 1, kCheckIntervalNever, 0},       {183, 1, kCheckIntervalNever, 0},
        {11, 2, kCheckIntervalWeekly, 0},      {166, 2, kCheckIntervalWeekly, 0},
        {134, 1, kCheckIntervalDaily, 1},      {122, 1, kCheckIntervalDaily, 1},
        {154, 3, kCheckIntervalAlways, 1},     {237, 1, kCheckIntervalAlways, 1},
        {7299303, 2, kCheckIntervalAlways, 1}, {110, 0, kCheckIntervalAlways, 1},
        {209, 0, kCheckIntervalAlways, 1},     {19618, 0, kCheckIntervalAlways, 1},
        {0, 0, kCheckIntervalNever, 0},        {-1, 0, kCheckIntervalNever, 0},
        {999999, 0, kCheckIntervalNever, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geoId);
        const GeoRule rule = FindGeoRule(c.geoId);
        EXPECT_EQ(rule.WarningDialogType, c.dialog);
        EXPECT_EQ(rule.IntervalType, c.interval);
        EXPECT_EQ(rule.DialogParameter, c.parameter);
    }
}

// Weekly is due after seven days counted across months and years: Dec 30 to Jan 6 is due, Dec 30
// to Jan 2 is not. Weekly is also due when the stored date is later than today, missing or out of
// range. Daily is due on a later day, but not when the stored date is later. Always is always due;
// never and unknown types are never due.
TEST(CheckInterval, DueByIntervalType) {
    struct Case {
        const char* what;
        int32_t type;
        CalendarDate today;
        std::optional<CalendarDate> last;
        bool due;
    } const cases[] = {
        {"weekly, five days later",
         kCheckIntervalWeekly,
         {2008, 5, 8},
         CalendarDate{2008, 5, 3},
         false},
        {"weekly, seven days later",
         kCheckIntervalWeekly,
         {2008, 5, 10},
         CalendarDate{2008, 5, 3},
         true},
        {"weekly, a year later",
         kCheckIntervalWeekly,
         {2009, 5, 5},
         CalendarDate{2008, 5, 3},
         true},
        {"weekly, across a month",
         kCheckIntervalWeekly,
         {2008, 5, 2},
         CalendarDate{2008, 4, 28},
         false},
        {"weekly, across a month, a week",
         kCheckIntervalWeekly,
         {2008, 5, 5},
         CalendarDate{2008, 4, 28},
         true},
        {"weekly, across the year",
         kCheckIntervalWeekly,
         {2009, 1, 2},
         CalendarDate{2008, 12, 30},
         false},
        {"weekly, across the year, a week",
         kCheckIntervalWeekly,
         {2009, 1, 6},
         CalendarDate{2008, 12, 30},
         true},
        {"weekly, stored date a year ahead",
         kCheckIntervalWeekly,
         {2008, 5, 3},
         CalendarDate{2009, 5, 3},
         true},
        {"weekly, nothing stored", kCheckIntervalWeekly, {2008, 5, 3}, std::nullopt, true},
        {"weekly, wild stored numbers",
         kCheckIntervalWeekly,
         {2008, 5, 3},
         CalendarDate{999999999, 999999999, 999999999},
         true},
        {"daily, same day", kCheckIntervalDaily, {2008, 5, 3}, CalendarDate{2008, 5, 3}, false},
        {"daily, next day", kCheckIntervalDaily, {2008, 5, 4}, CalendarDate{2008, 5, 3}, true},
        {"daily, stored later", kCheckIntervalDaily, {2008, 5, 3}, CalendarDate{2008, 6, 4}, false},
        {"daily, nothing stored", kCheckIntervalDaily, {2008, 5, 3}, std::nullopt, true},
        {"always", kCheckIntervalAlways, {2008, 5, 3}, CalendarDate{2008, 5, 3}, true},
        {"never", kCheckIntervalNever, {2008, 5, 3}, std::nullopt, false},
        {"unknown type", 7, {2008, 5, 3}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsIntervalCheckDue(c.type, c.today, c.last), c.due);
    }
}

TEST(CheckInterval, DateTexts) {
    // Dates are stored as "year,month,day", with any zero padding and spaces allowed around the
    // numbers. Writing pads month and day to four digits.
    const std::optional<CalendarDate> stored = ParseCalendarDate("2008,0005,0003");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Year, 2008);
    EXPECT_EQ(stored->Month, 5);
    EXPECT_EQ(stored->Day, 3);
    ASSERT_TRUE(ParseCalendarDate(" 2009 , 12,31"));
    EXPECT_EQ(FormatCalendarDate({2008, 5, 3}), "2008,0005,0003");
    // Refused: a wrong count of parts, empty or non-digit parts, other separators, a negative
    // part, a ten-digit year and trailing characters.
    for (const char* bad : {"", "2008", "2008,5", "2008,5,3,1", "2008,5,x", "2008;5;3", "-1,5,3",
                            "1234567890,5,3", "2008,,3", "2008,5,3x"}) {
        EXPECT_FALSE(ParseCalendarDate(bad)) << bad;
    }
}

// Without rules: a silent printer skips the check, and an RC code with a LOGO field reads the
// field under the RC mask, where 0 means all six. An RC code without LOGO makes cartridge requests
// that use the RC code.
TEST(PrintTimeCheck, PlansFromRcLogoAndCountry) {
    const CalendarDate today = {2008, 5, 8};
    const std::optional<CalendarDate> recent = CalendarDate{2008, 5, 3};
    const GeoRule weekly = FindGeoRule(11);
    const GeoRule never = FindGeoRule(39);
    using S = PrintTimeCheckSource;
    struct Case {
        const char* what;
        StatusCodeField rc;
        StatusCodeField logo;
        bool rulesOn;
        bool nt;
        std::optional<GeoRule> rule;
        std::optional<CalendarDate> last;
        S source;
        uint32_t mask;
        bool useRc;
        int32_t dialog;
    } const cases[] = {
        {"no rules, printer silent", kAbsent, Present(1), false, true, std::nullopt, recent,
         S::Skip, 0, false, 0},
        {"no rules, RC with LOGO", Present(0x05), Present(1), false, true, std::nullopt, recent,
         S::LogoField, 0x05, false, 0},
        {"no rules, RC 0 with LOGO", Present(0), Present(1), false, true, std::nullopt, recent,
         S::LogoField, 0x3F, false, 0},
        {"no rules, RC without LOGO", Present(0x41), kAbsent, false, true, std::nullopt, recent,
         S::CartridgeRequests, 0x01, true, 0},
        {"rules, unknown country", kAbsent, kAbsent, true, true, std::nullopt, recent, S::Skip, 0,
         false, 0},
        {"rules, weekly not due", kAbsent, kAbsent, true, true, weekly, recent, S::Skip, 0, false,
         0},
        {"rules, weekly due", kAbsent, kAbsent, true, true, weekly, std::nullopt,
         S::CartridgeRequests, 0x3F, false, 2},
        {"rules, printer asked", Present(0x02), Present(0x02), true, true, never, recent,
         S::LogoField, 0x3F, false, 1},
        {"rules, RC naming no position", Present(0x40), kAbsent, true, true, never, std::nullopt,
         S::Skip, 0, false, 0},
        {"rules, 9x family", kAbsent, kAbsent, true, false, weekly, recent, S::CartridgeRequests,
         0x3F, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintTimeCheckPlan plan =
            PlanPrintTimeCheck(c.rc, c.logo, c.rulesOn, c.nt, c.rule, today, c.last);
        EXPECT_EQ(plan.Source, c.source);
        EXPECT_EQ(plan.InkMask, c.mask);
        EXPECT_EQ(plan.UseRcCode, c.useRc);
        EXPECT_EQ(plan.WarningDialogType, c.dialog);
    }
}

// The model is compared without case against the whole MDL value, which must end with ';'. A
// missing MDL entry, a missing ';', a prefix or an empty model gives -1.
TEST(ModelId, MatchesTheDeviceIdModel) {
    EXPECT_EQ(MatchModelId("MFG:Kavro;MDL:ZJ-5000;CMD:X;", "zj-5000"), 1);
    EXPECT_EQ(MatchModelId("MFG:Kavro;MDL:ZJ-5000;CMD:X;", "ZJ-500"), -1);
    EXPECT_EQ(MatchModelId("MFG:Kavro;MDL:ZJ-5000", "ZJ-5000"), -1);
    EXPECT_EQ(MatchModelId("MFG:Kavro;", "ZJ-5000"), -1);
    EXPECT_EQ(MatchModelId("MDL:;", ""), -1);
}

}  // namespace
}  // namespace zel
