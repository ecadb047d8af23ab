// The RequestData block of a print request: the host program hands it to PrStartView (with its
// size), a second instance forwards it to the first window by WM_COPYDATA, and the monitoring
// start receives it as the job description. Any process on the desktop can send WM_COPYDATA, so
// the reader trusts nothing the block says about itself: every offset, count and size is bound
// by the bytes the caller actually gave, and a block that breaks a bound is refused whole.
// Portable: no Windows headers.
//
// Layout, all numbers little-endian 32-bit:
//   0 total size in bytes (0: no request)   4 table offset   8 table size   12 reserved
//   16 entry count   20 flag count
// The entry table holds entry-count entries of 16 bytes (value offset from the start of the
// block, value size in bytes, value type, reserved); the flag bytes follow it directly, at table
// offset + table size. A value is UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

constexpr size_t kRequestHeaderSize = 24;
constexpr size_t kRequestEntrySize = 16;
// Far above any real print request; a block that claims more is refused, so that a block known
// only by its own size field (the monitoring start's job description) is never read further.
constexpr size_t kMaxRequestDataSize = size_t{1} << 20;

constexpr uint32_t kRequestValueJobId = 10;
constexpr uint32_t kRequestValueOption = 11;
constexpr uint8_t kRequestFlagPortFile = 7;
constexpr uint8_t kRequestFlagNoDialog = 8;

struct RequestEntry {
    uint32_t value_type = 0;
    uint32_t reserved = 0;
    // The value's characters up to its first zero, or all of them when it has none.
    std::u16string value;

    bool operator==(const RequestEntry& other) const {
        return value_type == other.value_type && reserved == other.reserved && value == other.value;
    }
    bool operator!=(const RequestEntry& other) const { return !(*this == other); }
};

// What a block says, independent of where in the block it stood.
struct RequestData {
    uint32_t reserved = 0;  // the header's reserved field
    std::vector<RequestEntry> entries;
    std::vector<uint8_t> flags;

    bool operator==(const RequestData& other) const {
        return reserved == other.reserved && entries == other.entries && flags == other.flags;
    }
    bool operator!=(const RequestData& other) const { return !(*this == other); }
};

// Where things stood in an accepted block (the header's numbers and each value's place).
struct RequestDataLayout {
    uint32_t total_size = 0;
    uint32_t table_offset = 0;
    uint32_t table_size = 0;
    uint32_t entry_count = 0;
    uint32_t flag_count = 0;
    struct ValuePlace {
        uint32_t offset = 0;
        uint32_t size = 0;
        bool operator==(const ValuePlace& other) const {
            return offset == other.offset && size == other.size;
        }
    };
    std::vector<ValuePlace> values;  // one per entry, in table order
};

enum class RequestDataError {
    kNone,
    kNoBlock,             // no pointer, or fewer than the 4 bytes of the total size
    kEmptyRequest,        // total size 0: the sender asks for nothing
    kTooLarge,            // total size above kMaxRequestDataSize
    kSizeBeyondGiven,     // total size larger than the bytes the caller gave
    kHeaderTruncated,     // total size (or the bytes given) smaller than the header
    kTableInsideHeader,   // a non-empty table or flag run starts inside the header
    kTableOutside,        // table offset + table size past the total size
    kEntriesBeyondTable,  // entry count * 16 more than the table size
    kFlagsOutside,        // the flag bytes run past the total size
    kValueOutside,        // a value's offset + size past the total size
    kValuesExceedBlock,   // the values' sizes add up to more than the block (shared or overlaid)
    kValueHoldsZero,      // writer only: a value with a zero character cannot be written
};

// A short English name of the outcome, for trace lines.
const char* RequestDataErrorName(RequestDataError error);

// Reads the block at `block`, of which the caller vouches for `given` bytes (WM_COPYDATA:
// cbData; PrStartView: its size argument). Only [block, block + total size) is read, and only
// after the total size is known to lie within `given`. On kNone, `request` (and `layout` when
// given) hold the block; otherwise they are left empty.
RequestDataError ReadRequestData(const void* block, size_t given, RequestData* request,
                                 RequestDataLayout* layout = nullptr);

// The total size field of a block known by nothing else (the monitoring start's job
// description), to be passed as `given` when it is not above kMaxRequestDataSize. Reads 4 bytes.
uint32_t DeclaredRequestDataSize(const void* block);

// Builds a block: header, entry table at offset 24, flag bytes, then each value as its text and
// a terminating zero (value size includes it), each starting at an even offset. Refuses a value
// holding a zero character and a block that would exceed kMaxRequestDataSize.
RequestDataError WriteRequestData(const RequestData& request, std::vector<uint8_t>* block);

// A value's text read as wcstol reads a signed 32-bit number in base 10: leading blanks, an
// optional sign, the digits up to the first non-digit (none: 0). Nothing when it reads as
// 0x7FFFFFFF or 0x80000000, which is what a number too large for 32 bits reads as.
std::optional<int32_t> ParseRequestNumber(const std::u16string& text);

// What a request asks of the status window.
struct WindowRequest {
    enum class Kind {
        kNothing,  // a flag byte 8
        kDetail,   // no job ID, or job ID 0: show the detail layout
        kAddJob,   // follow the job's progress
    };
    Kind kind = Kind::kDetail;
    int32_t job_id = 0;  // the last readable value of type 10
    int32_t option = 0;  // the last readable value of type 11
};
WindowRequest DecideWindowRequest(const RequestData& request);

// Whether a request prints to a file port (a flag byte 7) and which job it prints: the last
// readable value of type 10, found also when it reads as 0.
struct PortFileJob {
    bool port_file = false;
    bool job_found = false;
    int32_t job_id = 0;
    bool Designated() const { return port_file && job_found; }
};
PortFileJob FindPortFileJob(const RequestData& request);

}  // namespace zel
