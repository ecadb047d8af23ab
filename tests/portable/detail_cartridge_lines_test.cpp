/*
 * Checks which cartridges a status detail lists, as name string ids in position order, for six-ink
 * records. SixInks builds a record with the same derived bits the status object would hold,
 * NameStrings reduces CartridgeLinesForDetail's rows to their name ids, and each case compares the
 * whole list. The second test pins down which detail ids take such a list.
 */
#include "window/detail_cartridge_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "status/status_tables.h"

namespace zel {
namespace {

// A six-ink record in the cartridge table's own order unless codes are given, with its ink
// and warning bits worked out as the status object does.
StatusRecord SixInks(std::vector<uint8_t> levels, std::vector<uint8_t> warnings = {},
                     std::vector<uint16_t> codes = {1, 3, 6, 4, 7, 5}) {
    // Zeroing first leaves every ink, code and warning slot past the given counts, and every other
    // field, at zero.
    StatusRecord record;
    std::memset(&record, 0, sizeof(record));
    record.InkCount = 6;
    for (size_t i = 0; i < levels.size(); ++i) record.Ink[i] = levels[i];
    record.InkCodeCount = static_cast<uint8_t>(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) record.InkCode[i] = codes[i];
    record.WarningCount = static_cast<uint8_t>(warnings.size());
    for (size_t i = 0; i < warnings.size(); ++i) record.Warning[i] = warnings[i];
    // The bits are worked out from the arrays filled above, so these two calls must come after
    // them.
    record.InkStateBits = ComputeInkStateBits(record, 6);
    record.WarningBits = ComputeWarningBits(record);
    return record;
}

// Keeps the rows' order, so a case fails on a wrong order as well as on a wrong set.
std::vector<unsigned> NameStrings(int detailId, const StatusRecord& record) {
    std::vector<unsigned> names;
    for (const CartridgeLineRow& row : CartridgeLinesForDetail(detailId, record)) {
        names.push_back(row.nameStringId);
    }
    return names;
}

struct LinesCase {
    const char* what;
    int detailId;
    StatusRecord record;
    std::vector<unsigned> names;
};

// In these cases name ids 4150 to 4155 follow positions 0 to 5. In the other-order case, positions
// 1 and 2 swap codes 3 and 6, so only position 0 of the three empty inks keeps its code's place
// and is listed.
TEST(DetailCartridgeLines, ListsTheAffectedCartridgesInPositionOrder) {
    const std::vector<LinesCase> cases = {
        {"ink 2 empty and ink 4 unknown", 3024, SixInks({50, 50, 0, 50, 255, 50}), {4152, 4154}},
        {"all six undetectable concern all",
         3024,
         SixInks({253, 253, 253, 253, 253, 253}),
         {4150, 4151, 4152, 4153, 4154, 4155}},
        {"one undetectable ink alone is not listed", 3024, SixInks({253, 50, 50, 50, 50, 50}), {}},
        {"the same rule for 3047", 3047, SixInks({50, 254, 50, 50, 50, 50}), {4151}},
        {"replacement lists 254, 255 and 253, not empty",
         3026,
         SixInks({0, 254, 255, 253, 50, 50}),
         {4151, 4152, 4153}},
        {"ink-low warnings", 3051, SixInks({50, 50, 50, 50, 50, 50}, {0x10, 0x15}), {4150, 4155}},
        {"undetectable-level warnings",
         3052,
         SixInks({50, 50, 50, 50, 50, 50}, {0x10, 0x33}),
         {4153}},
        {"another ink order lists only matching positions",
         3024,
         SixInks({0, 0, 0, 50, 50, 50}, {}, {1, 6, 3, 4, 7, 5}),
         {4150}},
        {"a detail without a list", 3012, SixInks({0, 0, 0, 0, 0, 0}), {}},
    };
    for (const LinesCase& c : cases) {
        EXPECT_EQ(NameStrings(c.detailId, c.record), c.names) << c.what;
    }
}

// A detail id outside this set, 3012 among them, takes no lines; the first test shows it yields an
// empty list even when every ink is empty.
TEST(DetailCartridgeLines, EveryListFormatIsKnownAndNoOther) {
    for (int id : {3024, 3026, 3029, 3032, 3047, 3051, 3052}) {
        EXPECT_TRUE(DetailTakesCartridgeLines(id)) << id;
    }
    for (int id : {0, 3012, 3025, 3050, 1700}) EXPECT_FALSE(DetailTakesCartridgeLines(id)) << id;
}

}  // namespace
}  // namespace zel
