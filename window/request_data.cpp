/*
 * Reads, writes and interprets the RequestData block. ReadRequestData checks the header fields one
 * after another against the total size and only then copies entries, values and flags into a
 * RequestData. It commits its outputs at the end, so a refused block leaves them empty.
 * WriteRequestData lays out a block in the same format. DecideWindowRequest and FindPortFileJob
 * scan a read request's flags and parse its type-10 and type-11 values with ParseRequestNumber,
 * where the last readable value of a type wins.
 */
#include "window/request_data.h"

#include <cstring>
#include <utility>

namespace zel {

namespace {

// Little-endian regardless of the host, so the layout reads the same on any platform.
uint32_t ReadUint32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

void WriteUint32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

// The UTF-16 characters of [at, at + size) up to the first zero; an odd last byte is no
// character and is left out.
std::u16string ReadValueText(const uint8_t* at, uint32_t size) {
    std::u16string text;
    for (uint32_t i = 0; i + 1 < size; i += 2) {
        // Low byte first: bytes 0x41 0x00 give u'A'.
        const char16_t c = static_cast<char16_t>(at[i] | (at[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

// Space and the five control characters from tab through carriage return, the blanks wcstol skips.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

const char* RequestDataErrorName(RequestDataError error) {
    switch (error) {
        case RequestDataError::kNone: return "accepted";
        case RequestDataError::kNoBlock: return "no block";
        case RequestDataError::kEmptyRequest: return "empty request";
        case RequestDataError::kTooLarge: return "total size too large";
        case RequestDataError::kSizeBeyondGiven: return "total size beyond the bytes given";
        case RequestDataError::kHeaderTruncated: return "header truncated";
        case RequestDataError::kTableInsideHeader: return "table inside the header";
        case RequestDataError::kTableOutside: return "table outside the block";
        case RequestDataError::kEntriesBeyondTable: return "entries beyond the table";
        case RequestDataError::kFlagsOutside: return "flags outside the block";
        case RequestDataError::kValueOutside: return "value outside the block";
        case RequestDataError::kValuesExceedBlock: return "values larger than the block";
        case RequestDataError::kValueHoldsZero: return "value holds a zero character";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

RequestDataError ReadRequestData(const void* block, size_t given, RequestData* request,
                                 RequestDataLayout* layout) {
    *request = RequestData{};
    // Both outputs are emptied first, so every early return leaves them empty.
    if (layout != nullptr) *layout = RequestDataLayout{};
    if (block == nullptr || given < 4) return RequestDataError::kNoBlock;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);

    // From here on nothing is read at or beyond `total`, which lies within `given`.
    const uint32_t total = ReadUint32(bytes);
    // The size checks run in this order: a total above the limit is refused as too large before it
    // is compared with given, and the header check comes last. So a 10-byte block that declares 10
    // is kHeaderTruncated.
    if (total == 0) return RequestDataError::kEmptyRequest;
    if (total > kMaxRequestDataSize) return RequestDataError::kTooLarge;
    if (total > given) return RequestDataError::kSizeBeyondGiven;
    if (total < kRequestHeaderSize) return RequestDataError::kHeaderTruncated;

    const uint32_t table_offset = ReadUint32(bytes + 4);
    const uint32_t table_size = ReadUint32(bytes + 8);
    const uint32_t reserved = ReadUint32(bytes + 12);
    const uint32_t entry_count = ReadUint32(bytes + 16);
    const uint32_t flag_count = ReadUint32(bytes + 20);

    // 64-bit sums: no 32-bit field, nor any two of them added, can wrap.
    const uint64_t table_end = uint64_t{table_offset} + table_size;
    const uint64_t flags_end = table_end + flag_count;
    // Where an empty table stands does not matter; a non-empty one must not be the header.
    const bool anything_listed = entry_count != 0 || table_size != 0 || flag_count != 0;
    if (anything_listed && table_offset < kRequestHeaderSize) {
        return RequestDataError::kTableInsideHeader;
    }
    if (table_end > total) return RequestDataError::kTableOutside;
    // This bound keeps every entry read below table_end, which the previous check placed within
    // total.
    if (uint64_t{entry_count} * kRequestEntrySize > table_size) {
        return RequestDataError::kEntriesBeyondTable;
    }
    if (flags_end > total) return RequestDataError::kFlagsOutside;

    RequestData read;
    RequestDataLayout places;
    read.reserved = reserved;
    // Bound by table_size <= total <= kMaxRequestDataSize.
    read.entries.reserve(entry_count);
    places.values.reserve(entry_count);
    // Values that together claim more than the block share or overlay bytes, which no sender
    // does; refusing them keeps what is copied out no larger than the block.
    uint64_t value_bytes = 0;
    for (uint32_t i = 0; i < entry_count; ++i) {
        const uint8_t* entry = bytes + table_offset + uint64_t{i} * kRequestEntrySize;
        const uint32_t value_offset = ReadUint32(entry);
        const uint32_t value_size = ReadUint32(entry + 4);
        // For example, with total 100, offset 90 and size 12 reach 102 and are refused. A value of
        // size 0 is accepted and reads as empty.
        if (uint64_t{value_offset} + value_size > total) return RequestDataError::kValueOutside;
        value_bytes += value_size;
        if (value_bytes > total) return RequestDataError::kValuesExceedBlock;
        RequestEntry out;
        out.value_type = ReadUint32(entry + 8);
        out.reserved = ReadUint32(entry + 12);
        out.value = ReadValueText(bytes + value_offset, value_size);
        read.entries.push_back(std::move(out));
        places.values.push_back({value_offset, value_size});
    }
    // The flag bytes start at the table's end, so a table larger than its entries leaves a gap
    // before them.
    read.flags.assign(bytes + table_end, bytes + flags_end);

    places.total_size = total;
    places.table_offset = table_offset;
    places.table_size = table_size;
    places.entry_count = entry_count;
    places.flag_count = flag_count;
    *request = std::move(read);
    if (layout != nullptr) *layout = std::move(places);
    return RequestDataError::kNone;
}

uint32_t DeclaredRequestDataSize(const void* block) {
    // Reads the first 4 bytes without any bound, so block must point to at least that many.
    return ReadUint32(static_cast<const uint8_t*>(block));
}

RequestDataError WriteRequestData(const RequestData& request, std::vector<uint8_t>* block) {
    block->clear();
    // Worked layout: one entry u"12" and no flags gives table size 16, flags end 40, values from
    // 40, and total 40 + (2 + 1) * 2 = 46. With one flag byte the flags end at 41, the value moves
    // to 42 and the total is 48.
    const uint64_t table_size = uint64_t{request.entries.size()} * kRequestEntrySize;
    const uint64_t flags_end = kRequestHeaderSize + table_size + request.flags.size();
    // Values start at an even offset, as UTF-16 text is expected to.
    uint64_t total = flags_end + (flags_end & 1);
    for (const RequestEntry& entry : request.entries) {
        if (entry.value.find(u'\0') != std::u16string::npos) {
            return RequestDataError::kValueHoldsZero;
        }
        total += (uint64_t{entry.value.size()} + 1) * 2;
        // The check inside the loop stops the sum while it is still small. The check after the
        // loop covers a request with no entries whose flags alone are too many.
        if (total > kMaxRequestDataSize) return RequestDataError::kTooLarge;
    }
    if (total > kMaxRequestDataSize) return RequestDataError::kTooLarge;

    // Zero-filled, so the padding byte and each value's terminator need no writing.
    std::vector<uint8_t> out(static_cast<size_t>(total), 0);
    // Every size fits in 32 bits because total is at most kMaxRequestDataSize.
    WriteUint32(&out[0], static_cast<uint32_t>(total));
    WriteUint32(&out[4], static_cast<uint32_t>(kRequestHeaderSize));
    WriteUint32(&out[8], static_cast<uint32_t>(table_size));
    WriteUint32(&out[12], request.reserved);
    WriteUint32(&out[16], static_cast<uint32_t>(request.entries.size()));
    WriteUint32(&out[20], static_cast<uint32_t>(request.flags.size()));
    if (!request.flags.empty()) {
        std::memcpy(&out[kRequestHeaderSize + table_size], request.flags.data(),
                    request.flags.size());
    }
    size_t value_at = static_cast<size_t>(flags_end + (flags_end & 1));
    for (size_t i = 0; i < request.entries.size(); ++i) {
        const RequestEntry& entry = request.entries[i];
        const size_t value_size = (entry.value.size() + 1) * 2;
        uint8_t* slot = &out[kRequestHeaderSize + i * kRequestEntrySize];
        WriteUint32(slot, static_cast<uint32_t>(value_at));
        WriteUint32(slot + 4, static_cast<uint32_t>(value_size));
        WriteUint32(slot + 8, entry.value_type);
        WriteUint32(slot + 12, entry.reserved);
        for (char16_t c : entry.value) {
            out[value_at++] = static_cast<uint8_t>(c);
            out[value_at++] = static_cast<uint8_t>(c >> 8);
        }
        value_at += 2;  // the terminating zero, already in place
    }
    *block = std::move(out);
    return RequestDataError::kNone;
}

std::optional<int32_t> ParseRequestNumber(const std::u16string& text) {
    // For example, u"  -42abc" gives -42, an empty or sign-only text gives 0, and u"99999999999"
    // gives nothing.
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Magnitudes past 2^31 are all out of range; stop counting there.
    constexpr int64_t kLimit = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Once the magnitude passes 2^31 it stops changing, so the product stays far inside 64
        // bits for any number of digits.
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - u'0');
    }
    const int64_t number = negative ? -magnitude : magnitude;
    // The comparison includes the limits themselves, so a text of exactly 2147483647 is refused
    // just like one that overflows.
    if (number >= INT32_MAX || number <= INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(number);
}

WindowRequest DecideWindowRequest(const RequestData& request) {
    WindowRequest decided;
    // A no-dialog flag anywhere wins before any value is read.
    for (uint8_t flag : request.flags) {
        if (flag == kRequestFlagNoDialog) {
            decided.kind = WindowRequest::Kind::kNothing;
            return decided;
        }
    }
    for (const RequestEntry& entry : request.entries) {
        // Unparseable values are skipped, so a later readable value of the same type overrides an
        // earlier one, and an unreadable one never resets it.
        if (entry.value_type != kRequestValueJobId && entry.value_type != kRequestValueOption) {
            continue;
        }
        const std::optional<int32_t> number = ParseRequestNumber(entry.value);
        if (!number) continue;
        if (entry.value_type == kRequestValueJobId) {
            decided.job_id = *number;
        } else {
            decided.option = *number;
        }
    }
    // A job ID of 0, whether read or defaulted, keeps the kDetail kind.
    if (decided.job_id != 0) decided.kind = WindowRequest::Kind::kAddJob;
    return decided;
}

PortFileJob FindPortFileJob(const RequestData& request) {
    PortFileJob found;
    // The loop does not stop at the first flag byte 7; any one of them sets port_file.
    for (uint8_t flag : request.flags) {
        if (flag == kRequestFlagPortFile) found.port_file = true;
    }
    for (const RequestEntry& entry : request.entries) {
        if (entry.value_type != kRequestValueJobId) continue;
        const std::optional<int32_t> number = ParseRequestNumber(entry.value);
        if (!number) continue;
        // job_found is set even for a value that reads as 0, which DecideWindowRequest would not
        // treat as a job.
        found.job_found = true;
        found.job_id = *number;
    }
    return found;
}

}  // namespace zel
