/*
 * Checks the request block that carries a window request. The block has a 24-byte header of
 * little-endian 32-bit fields: total size, table offset, table size, a reserved word, entry count
 * and flag count. Then come a table of 16-byte entries (value offset, byte size, type, reserved
 * word), the flag bytes right after the table, and UTF-16 values. ReadRequestData checks every
 * bound before filling RequestData and an optional layout, and leaves both empty on failure.
 * WriteRequestData builds blocks that read back equal. DecideWindowRequest and FindPortFileJob
 * turn what was read into what the window does.
 */
#include "window/request_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zel {
namespace {

// Stores the value low byte first, the order every block field uses.
void PutUint32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Writes UTF-16 low byte first with no terminator; HandBlock's zero fill supplies it.
void PutText(std::vector<uint8_t>& bytes, size_t at, const std::u16string& text) {
    for (char16_t c : text) {
        bytes[at++] = static_cast<uint8_t>(c);
        bytes[at++] = static_cast<uint8_t>(c >> 8);
    }
}

// Laid out by hand, as a sender other than our writer might:
//   0 header | 24 two entries | 56 flags 3, 7 | 58 "1234\0" (type 10) | 68 "2\0" (type 11) | 72
constexpr uint32_t kHandTotal = 72;
std::vector<uint8_t> HandBlock() {
    // The block is zero-filled, so each value's terminator is already there: 10 bytes hold 1234
    // and its zero, and 4 bytes hold 2 and its zero.
    std::vector<uint8_t> b(kHandTotal, 0);
    PutUint32(b, 0, kHandTotal);
    PutUint32(b, 4, 24);
    PutUint32(b, 8, 32);
    PutUint32(b, 12, 0x55);
    PutUint32(b, 16, 2);
    PutUint32(b, 20, 2);
    // The first entry gives the value at 58, 10 bytes, the job-ID type and reserved 0xA1. The
    // second entry, at 40, keeps reserved 0 from the fill.
    PutUint32(b, 24, 58);
    PutUint32(b, 28, 10);
    PutUint32(b, 32, kRequestValueJobId);
    PutUint32(b, 36, 0xA1);
    PutUint32(b, 40, 68);
    PutUint32(b, 44, 4);
    PutUint32(b, 48, kRequestValueOption);
    b[56] = 3;
    b[57] = kRequestFlagPortFile;
    PutText(b, 58, u"1234");
    PutText(b, 68, u"2");
    return b;
}

// The caller's bytes in a heap block of exactly `given` bytes, so that the sanitizer sees any
// read past what was given.
RequestDataError ReadExact(const std::vector<uint8_t>& bytes, size_t given, RequestData* request,
                           RequestDataLayout* layout = nullptr) {
    // At least one byte is allocated, so a zero size still passes a real pointer. Only the given
    // bytes are copied.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[given == 0 ? 1 : given]);
    std::copy(bytes.begin(), bytes.begin() + std::min(given, bytes.size()), exact.get());
    return ReadRequestData(exact.get(), given, request, layout);
}

TEST(RequestDataReader, ReadsEveryFieldOfAHandMadeBlock) {
    RequestData request;
    RequestDataLayout layout;
    ASSERT_EQ(ReadExact(HandBlock(), kHandTotal, &request, &layout), RequestDataError::kNone);

    EXPECT_EQ(request.reserved, 0x55u);
    ASSERT_EQ(request.entries.size(), 2u);
    EXPECT_EQ(request.entries[0].value_type, kRequestValueJobId);
    EXPECT_EQ(request.entries[0].reserved, 0xA1u);
    EXPECT_EQ(request.entries[0].value, u"1234");
    EXPECT_EQ(request.entries[1].value_type, kRequestValueOption);
    EXPECT_EQ(request.entries[1].value, u"2");
    EXPECT_EQ(request.flags, (std::vector<uint8_t>{3, kRequestFlagPortFile}));

    EXPECT_EQ(layout.total_size, kHandTotal);
    EXPECT_EQ(layout.table_offset, 24u);
    EXPECT_EQ(layout.table_size, 32u);
    EXPECT_EQ(layout.entry_count, 2u);
    EXPECT_EQ(layout.flag_count, 2u);
    ASSERT_EQ(layout.values.size(), 2u);
    EXPECT_EQ(layout.values[0], (RequestDataLayout::ValuePlace{58, 10}));
    EXPECT_EQ(layout.values[1], (RequestDataLayout::ValuePlace{68, 4}));
}

using Edit = std::function<void(std::vector<uint8_t>&)>;

// Accepted blocks that are not laid out as our writer would: the reader reads what the fields
// say, within the block.
TEST(RequestDataReader, AcceptsOtherLayoutsWithinTheBlock) {
    // In these cases, value size 8 stops before 1234's zero, and size 7 leaves a lone byte that is
    // dropped. Zeroing bytes 62 and 63 ends the text after 12. A flag count of 16 runs from 56 to
    // exactly 72, over both values.
    const struct {
        const char* name;
        Edit edit;
        size_t given;
        std::u16string job_value;
        std::vector<uint8_t> flags;
    } cases[] = {
        {"text without terminator: cut at its stated length",
         [](auto& b) { PutUint32(b, 28, 8); },
         kHandTotal,
         u"1234",
         {3, 7}},
        {"text shorter than stated: ends at its zero",
         [](auto& b) { b[62] = b[63] = 0; },
         kHandTotal,
         u"12",
         {3, 7}},
        {"odd value size: the lone last byte is no character",
         [](auto& b) { PutUint32(b, 28, 7); },
         kHandTotal,
         u"123",
         {3, 7}},
        {"empty value", [](auto& b) { PutUint32(b, 28, 0); }, kHandTotal, u"", {3, 7}},
        {"caller gave more than the total size", [](auto&) {}, kHandTotal + 40, u"1234", {3, 7}},
        {"table larger than its entries: flags follow the whole table",
         [](auto& b) {
             // A 33-byte table puts the flags at 24 + 33 = 57, where the flag byte 7 sits, and one
             // flag is read.
             PutUint32(b, 8, 33);
             PutUint32(b, 20, 1);
         },
         kHandTotal,
         u"1234",
         {7}},
        {"no flags", [](auto& b) { PutUint32(b, 20, 0); }, kHandTotal, u"1234", {}},
        {"flags ending exactly at the total size, over the values",
         [](auto& b) { PutUint32(b, 20, 16); },
         kHandTotal,
         u"1234",
         {3, 7, '1', 0, '2', 0, '3', 0, '4', 0, 0, 0, '2', 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = HandBlock();
        // Padding past the hand block is 0xEE, not zero, so any value text read from beyond the
        // total size would show up in the results.
        bytes.resize(std::max<size_t>(bytes.size(), c.given), 0xEE);
        c.edit(bytes);
        RequestData request;
        ASSERT_EQ(ReadExact(bytes, c.given, &request), RequestDataError::kNone) << c.name;
        EXPECT_EQ(request.entries[0].value, c.job_value) << c.name;
        EXPECT_EQ(request.flags, c.flags) << c.name;
    }
}

TEST(RequestDataReader, AHeaderAloneIsADetailRequestWhereverItsEmptyTableStands) {
    // Only the total is set. The empty table at offset 0 lies inside the header, yet it is
    // accepted because it holds nothing, unlike the flags case refused below.
    std::vector<uint8_t> bytes(kRequestHeaderSize, 0);
    PutUint32(bytes, 0, kRequestHeaderSize);  // table offset 0, nothing listed
    RequestData request;
    ASSERT_EQ(ReadExact(bytes, bytes.size(), &request), RequestDataError::kNone);
    EXPECT_TRUE(request.entries.empty());
    EXPECT_TRUE(request.flags.empty());
    EXPECT_EQ(DecideWindowRequest(request).kind, WindowRequest::Kind::kDetail);
}

// Every bound, each broken on its own. The 32-bit sums that would wrap (offset + size,
// count * 16) are among them.
TEST(RequestDataReader, RefusesEveryBlockThatBreaksABound) {
    // The cases also show the order of checks. A total of 0xFFFFFFFF is too large before it is
    // beyond what was given. A 10-byte total with 10 bytes given is a truncated header. Four bytes
    // holding a total of 0 are an empty request.
    const struct {
        const char* name;
        Edit edit;
        size_t given;
        RequestDataError error;
    } cases[] = {
        {"fewer bytes than the total size field", [](auto&) {}, 3, RequestDataError::kNoBlock},
        {"no bytes", [](auto&) {}, 0, RequestDataError::kNoBlock},
        {"total size 0", [](auto& b) { PutUint32(b, 0, 0); }, kHandTotal,
         RequestDataError::kEmptyRequest},
        {"total size 0 in just 4 bytes", [](auto& b) { PutUint32(b, 0, 0); }, 4,
         RequestDataError::kEmptyRequest},
        {"total size smaller than the header", [](auto& b) { PutUint32(b, 0, 23); }, kHandTotal,
         RequestDataError::kHeaderTruncated},
        {"header cut short by the caller's size", [](auto& b) { PutUint32(b, 0, 10); }, 10,
         RequestDataError::kHeaderTruncated},
        {"total size one past the bytes given", [](auto& b) { PutUint32(b, 0, kHandTotal + 1); },
         kHandTotal, RequestDataError::kSizeBeyondGiven},
        {"caller gave one byte less than the total", [](auto&) {}, kHandTotal - 1,
         RequestDataError::kSizeBeyondGiven},
        {"total size beyond 4 bytes given", [](auto&) {}, 4, RequestDataError::kSizeBeyondGiven},
        {"total size huge", [](auto& b) { PutUint32(b, 0, 0xFFFFFFFF); }, kHandTotal,
         RequestDataError::kTooLarge},
        {"table inside the header", [](auto& b) { PutUint32(b, 4, 8); }, kHandTotal,
         RequestDataError::kTableInsideHeader},
        {"flags alone inside the header",
         [](auto& b) {
             // Table offset, table size and entry count are all 0 while the two flags remain, so
             // the flags start at offset 0, inside the header.
             for (size_t at : {4, 8, 16}) PutUint32(b, at, 0);
         },
         kHandTotal, RequestDataError::kTableInsideHeader},
        {"table offset past the end", [](auto& b) { PutUint32(b, 4, kHandTotal + 1); }, kHandTotal,
         RequestDataError::kTableOutside},
        {"table offset + size wraps to a small number",
         [](auto& b) { PutUint32(b, 4, 0xFFFFFFF0); }, kHandTotal, RequestDataError::kTableOutside},
        {"table size past the end", [](auto& b) { PutUint32(b, 8, 0xFFFFFFFF); }, kHandTotal,
         RequestDataError::kTableOutside},
        {"one entry more than the table holds", [](auto& b) { PutUint32(b, 16, 3); }, kHandTotal,
         RequestDataError::kEntriesBeyondTable},
        {"entry count whose size wraps to 16", [](auto& b) { PutUint32(b, 16, 0x10000001); },
         kHandTotal, RequestDataError::kEntriesBeyondTable},
        {"entry count huge", [](auto& b) { PutUint32(b, 16, 0xFFFFFFFF); }, kHandTotal,
         RequestDataError::kEntriesBeyondTable},
        {"flags one past the end", [](auto& b) { PutUint32(b, 20, 17); }, kHandTotal,
         RequestDataError::kFlagsOutside},
        {"flag count huge", [](auto& b) { PutUint32(b, 20, 0xFFFFFFFF); }, kHandTotal,
         RequestDataError::kFlagsOutside},
        {"value offset past the end", [](auto& b) { PutUint32(b, 24, kHandTotal + 2); }, kHandTotal,
         RequestDataError::kValueOutside},
        {"value one byte past the end", [](auto& b) { PutUint32(b, 40, 69); }, kHandTotal,
         RequestDataError::kValueOutside},
        {"value size huge", [](auto& b) { PutUint32(b, 28, 0xFFFFFFFF); }, kHandTotal,
         RequestDataError::kValueOutside},
        {"value offset + size wraps to a small number",
         [](auto& b) {
             // 0xFFFFFFFE + 4 wraps to 2 in 32 bits, and the value is still found outside.
             PutUint32(b, 24, 0xFFFFFFFE);
             PutUint32(b, 28, 4);
         },
         kHandTotal, RequestDataError::kValueOutside},
        {"value past the total though within the bytes given", [](auto& b) { PutUint32(b, 44, 8); },
         kHandTotal + 40, RequestDataError::kValueOutside},
        {"two entries laid over one large value",
         [](auto& b) {
             // Both entries point at 24 with 48 bytes each. Each fits alone, but together they
             // claim 96 bytes of a 72-byte block.
             for (size_t entry : {24, 40}) {
                 PutUint32(b, entry, 24);
                 PutUint32(b, entry + 4, kHandTotal - 24);
             }
         },
         kHandTotal, RequestDataError::kValuesExceedBlock},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = HandBlock();
        bytes.resize(std::max<size_t>(bytes.size(), c.given), 0);
        c.edit(bytes);
        RequestData request;
        request.reserved = 9;  // must be cleared
        RequestDataLayout layout;
        // Set nonzero beforehand, so the check below shows a failed read resets the layout as
        // well.
        layout.total_size = 9;
        EXPECT_EQ(ReadExact(bytes, c.given, &request, &layout), c.error) << c.name;
        EXPECT_EQ(request, RequestData{}) << c.name;
        EXPECT_EQ(layout.total_size, 0u) << c.name;
    }
}

TEST(RequestDataReader, RefusesNoPointer) {
    RequestData request;
    // A null block is refused whatever size comes with it.
    EXPECT_EQ(ReadRequestData(nullptr, 100, &request), RequestDataError::kNoBlock);
}

TEST(RequestDataReader, TheTotalSizeFieldAloneIsReadForAnUnsizedBlock) {
    // Reads only the first four bytes, for a block whose length the caller does not know.
    EXPECT_EQ(DeclaredRequestDataSize(HandBlock().data()), kHandTotal);
}

RequestData SampleRequest() {
    RequestData request;
    // Uses non-default values throughout: a reserved word, an unknown type 99, non-ASCII text, an
    // empty value and a trailing zero flag. A round trip that dropped any of them would show.
    request.reserved = 0xCAFE;
    request.entries = {{kRequestValueJobId, 1, u"4711"},
                       {kRequestValueOption, 0, u"3"},
                       {99, 7, u"Quarterly report \x00e9\x4e2d"},
                       {12, 0, u""}};
    request.flags = {1, kRequestFlagPortFile, 0};
    return request;
}

TEST(RequestDataWriter, WritesTheHeaderTableFlagsAndTerminatedValues) {
    RequestData request;
    request.entries = {{kRequestValueJobId, 5, u"42"}};
    request.flags = {kRequestFlagNoDialog};
    std::vector<uint8_t> block;
    // Trace: 24 header bytes + 16 entry bytes = 40, where the flag goes, and 41 pads to an even
    // offset. The value sits at 42 with 6 bytes including its zero, for a total of 48.
    ASSERT_EQ(WriteRequestData(request, &block), RequestDataError::kNone);
    // 24 header, 16 entry, 1 flag, 1 byte to an even offset, "42\0" at 42.
    const std::vector<uint8_t> expected = {
        48,  0, 0,   0, 24, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // header
        42,  0, 0,   0, 6,  0, 0, 0, 10, 0, 0, 0, 5, 0, 0, 0,                          // entry
        8,   0,                                                                        // flag, pad
        '4', 0, '2', 0, 0,  0};
    EXPECT_EQ(block, expected);
}

TEST(RequestDataWriter, WhatItWritesReadsBackTheSame) {
    for (const RequestData& request : {SampleRequest(), RequestData{}}) {
        std::vector<uint8_t> block;
        ASSERT_EQ(WriteRequestData(request, &block), RequestDataError::kNone);
        RequestData read;
        RequestDataLayout layout;
        ASSERT_EQ(ReadExact(block, block.size(), &read, &layout), RequestDataError::kNone);
        EXPECT_EQ(read, request);
        EXPECT_EQ(layout.total_size, block.size());
        // Values are written only at even offsets.
        for (const auto& place : layout.values) EXPECT_EQ(place.offset % 2, 0u);
    }
}

TEST(RequestDataWriter, ForwardsAHandMadeBlockAsTheSameRequest) {
    RequestData received;
    ASSERT_EQ(ReadExact(HandBlock(), kHandTotal, &received), RequestDataError::kNone);
    std::vector<uint8_t> forwarded;
    ASSERT_EQ(WriteRequestData(received, &forwarded), RequestDataError::kNone);
    RequestData again;
    ASSERT_EQ(ReadExact(forwarded, forwarded.size(), &again), RequestDataError::kNone);
    // A block laid out by another sender is rewritten in the writer's own layout, yet reads back
    // as the same request, reserved words included.
    EXPECT_EQ(again, received);
}

TEST(RequestDataWriter, RefusesWhatCannotBeReadBack) {
    std::vector<uint8_t> block{1, 2, 3};
    RequestData zero;
    zero.entries = {{kRequestValueJobId, 0,
                     std::u16string(u"12\0"
                                    u"3",
                                    4)}};
    // A value with an embedded zero would read back cut at that zero, so it is refused and the
    // output block is emptied.
    EXPECT_EQ(WriteRequestData(zero, &block), RequestDataError::kValueHoldsZero);
    EXPECT_TRUE(block.empty());

    RequestData large;
    large.entries = {{99, 0, std::u16string(kMaxRequestDataSize / 2, u'x')}};
    // kMaxRequestDataSize / 2 characters already fill the limit in bytes before the header, entry
    // and terminator are added. 64 characters fewer leave 128 bytes for their 24 + 16 + 2.
    EXPECT_EQ(WriteRequestData(large, &block), RequestDataError::kTooLarge);
    large.entries[0].value.resize(kMaxRequestDataSize / 2 - 64);
    EXPECT_EQ(WriteRequestData(large, &block), RequestDataError::kNone);
}

// Leading white space is skipped, one sign is read, then decimal digits up to the first other
// character. No digit reads as 0. Values outside -2147483647 to 2147483646, both int32 ends
// included, give no number.
TEST(RequestNumber, ReadsAsASigned32BitDecimal) {
    const struct {
        std::u16string text;
        std::optional<int32_t> number;
    } cases[] = {
        {u"1234", 1234},
        {u" \t\n42", 42},
        {u"-7", -7},
        {u"+7", 7},
        {u"12abc", 12},
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u"0", 0},
        {u"2147483646", 2147483646},
        {u"-2147483647", -2147483647},
        {u"2147483647", std::nullopt},
        {u"2147483648", std::nullopt},
        {u"-2147483648", std::nullopt},
        {u"99999999999999999999999", std::nullopt},
        {u"-99999999999999999999999", std::nullopt},
        {u"\x0663", 0},  // a digit of another script is no digit here
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRequestNumber(c.text), c.number)
            << std::string(c.text.begin(), c.text.end());
    }
}

// Builds a request from entries and flags only, leaving the reserved word at its default.
RequestData WithEntries(std::vector<RequestEntry> entries, std::vector<uint8_t> flags = {}) {
    RequestData request;
    request.entries = std::move(entries);
    request.flags = std::move(flags);
    return request;
}

// Type 10 entries carry job IDs and type 11 entries the option. A job ID that reads as nonzero
// adds a job; 0 or no number opens the detail view, and the option is still read. A later readable
// job ID replaces an earlier one, and an overflowing one is passed over. Flag 8 overrides
// everything, with zero fields.
TEST(RequestDecision, WhatTheWindowDoes) {
    using Kind = WindowRequest::Kind;
    const struct {
        const char* name;
        RequestData request;
        Kind kind;
        int32_t job_id;
        int32_t option;
    } cases[] = {
        {"nothing listed", WithEntries({}), Kind::kDetail, 0, 0},
        {"job and option", WithEntries({{10, 0, u"42"}, {11, 0, u"3"}}), Kind::kAddJob, 42, 3},
        {"job ID 0", WithEntries({{10, 0, u"0"}, {11, 0, u"3"}}), Kind::kDetail, 0, 3},
        {"job ID not a number", WithEntries({{10, 0, u"x"}}), Kind::kDetail, 0, 0},
        {"flag 8 sends nothing", WithEntries({{10, 0, u"42"}}, {7, 8}), Kind::kNothing, 0, 0},
        {"flag 7 alone changes nothing", WithEntries({{10, 0, u"42"}}, {7}), Kind::kAddJob, 42, 0},
        {"the last job ID wins", WithEntries({{10, 0, u"5"}, {10, 0, u"6"}}), Kind::kAddJob, 6, 0},
        {"an overflowing job ID is passed over",
         WithEntries({{10, 0, u"5"}, {10, 0, u"99999999999"}}), Kind::kAddJob, 5, 0},
        {"other types are not read", WithEntries({{12, 0, u"42"}}), Kind::kDetail, 0, 0},
    };
    for (const auto& c : cases) {
        const WindowRequest decided = DecideWindowRequest(c.request);
        EXPECT_EQ(decided.kind, c.kind) << c.name;
        EXPECT_EQ(decided.job_id, c.job_id) << c.name;
        EXPECT_EQ(decided.option, c.option) << c.name;
    }
}

// Designated needs flag 7 and a job-ID entry that parses, even to 0. job_id comes from a parsed
// entry even without flag 7. An overflowing entry counts as no job.
TEST(RequestDecision, PrintingToAFilePort) {
    const struct {
        const char* name;
        RequestData request;
        bool designated;
        int32_t job_id;
    } cases[] = {
        {"flag 7 and a job", WithEntries({{10, 0, u"77"}}, {1, 7}), true, 77},
        {"a job reading as 0 still counts", WithEntries({{10, 0, u"0"}}, {7}), true, 0},
        {"flag 7 without a job", WithEntries({{11, 0, u"77"}}, {7}), false, 0},
        {"a job without flag 7", WithEntries({{10, 0, u"77"}}, {8}), false, 77},
        {"an overflowing job is not found", WithEntries({{10, 0, u"2147483648"}}, {7}), false, 0},
    };
    for (const auto& c : cases) {
        const PortFileJob found = FindPortFileJob(c.request);
        EXPECT_EQ(found.Designated(), c.designated) << c.name;
        EXPECT_EQ(found.job_id, c.job_id) << c.name;
    }
}

}  // namespace
}  // namespace zel
