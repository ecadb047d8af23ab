/*
 * Decodes the two status reply forms into a StatusRecord. ConvertStatusInfo first resets the
 * record's "not reported" markers, then chooses the form by the header. The binary form is a run
 * of type, length and data fields after a 12-byte prefix, walked until a declared length is
 * reached. The text form is a run of "KEY:value;" items after its header, ended by a form-feed or
 * 0xFF byte. Either form succeeds only when a status item was seen, and any malformed item rejects
 * the whole reply. Each rejection reason goes to the optional trace.
 */
#include "status/status_reply_parser.h"

#include <cstdio>
#include <cstring>

namespace zel {
namespace {

constexpr char kBinaryHeader[] = "@BDC ST2\r\n";  // 10 bytes
constexpr size_t kBinaryHeaderLength = 10;
constexpr char kTextHeader[] = "@BDC ST\r\n";  // 9 bytes
constexpr size_t kTextHeaderLength = 9;
// The ten header bytes plus the two bytes of the declared length.
constexpr size_t kFieldAreaOffset = 12;

// Ink codes the printer may send as they are, and the codes that stand for each colour code.
constexpr uint8_t kKnownInkCodes[] = {5, 1, 6, 7, 4, 3};
// Parallel to kKnownInkCodes: an unknown code whose colour sits at index i becomes the known code
// at index i, e.g. colour 4 is at index 2 and gives code 6.
constexpr uint8_t kColourCodes[] = {3, 0, 4, 5, 2, 1};

// Always 0, so int functions can return it directly and bool functions use it with the comma
// operator to return false.
int Reject(StatusParseTrace* trace, const char* reason) {
    if (trace != nullptr) trace->Line(reason);
    return 0;
}

// Letters are checked before the cap, so 'n' (110) becomes the unknown marker rather than 100; a
// plain 150 becomes 100.
uint8_t InkLevelFromByte(uint8_t level) {
    switch (level) {
        case 'n': return kInkLevelUnknown;
        case 'r':
        case 'w': return kInkLevelEmptyOrWrong;
        case 'i': return kInkLevelCheckInk;
        default: return level > 100 ? 100 : level;
    }
}

int32_t BigEndianNumber(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    // Bytes shift in most significant first, so {0x01, 0x02} gives 258, more than four bytes keep
    // only the last four, and no bytes give 0.
    for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];  // keeps the last four
    return static_cast<int32_t>(value);
}

// One ink field (type 0x0F): entry size byte, then entries. False breaks the reply.
bool ReadInkField(StatusRecord* record, const uint8_t* data, size_t length,
                  StatusParseTrace* trace) {
    // Any entry size byte other than 4 means three-byte entries without the extra byte.
    const size_t entrySize = data[0] == 4 ? 4 : 3;
    size_t at = 1;
    while (at < length) {
        if (length - at < entrySize) return Reject(trace, "ink entry cut short"), false;
        // InkCount carries over between ink fields, so several 0x0F fields append to one list of
        // at most ten.
        if (record->InkCount >= kMaxInks) return Reject(trace, "more than ten ink entries"), false;
        const uint8_t* entry = data + at;
        uint8_t code = entry[0];
        const uint8_t colour = entry[1];
        bool known = false;
        for (uint8_t candidate : kKnownInkCodes) known = known || candidate == code;
        if (!known) {
            size_t index = 0;
            while (index < sizeof(kColourCodes) && kColourCodes[index] != colour) ++index;
            if (index == sizeof(kColourCodes)) return Reject(trace, "unknown ink colour"), false;
            code = kKnownInkCodes[index];
        }
        const uint8_t slot = record->InkCount;
        record->InkCode[slot] = code;
        record->InkColor[slot] = colour;
        record->Ink[slot] = InkLevelFromByte(entry[2]);
        // With three-byte entries InkExtra keeps the 0xFF set by SetInitialStatusValues.
        if (entrySize == 4) record->InkExtra[slot] = entry[3];
        record->InkCount = static_cast<uint8_t>(slot + 1);
        // In the binary form the code list always has as many entries as the level list.
        record->InkCodeCount = record->InkCount;
        at += entrySize;
    }
    return true;
}

// ---- text form -----------------------------------------------------------------------------

class TextReader {
  public:
    // Callers Skip only after checking that the bytes are there, which keeps the position at most
    // the length so Remaining never wraps.
    TextReader(const uint8_t* reply, size_t length, size_t position)
        : m_reply(reply), m_length(length), m_position(position) {}

    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_length - m_position; }
    bool AtEnd() const { return m_position >= m_length; }
    uint8_t Peek() const { return m_reply[m_position]; }
    void Skip(size_t count) { m_position += count; }

    // The key at the current position, compared without regard to case.
    bool MatchesKey(const char* key) const {
        const size_t length = std::strlen(key);
        if (Remaining() < length) return false;
        for (size_t i = 0; i < length; ++i) {
            // Only the reply side is upper-cased, so keys must be given in upper case.
            if (Upper(m_reply[m_position + i]) != static_cast<uint8_t>(key[i])) return false;
        }
        return true;
    }

    // Two hex digits.
    bool ReadPair(uint8_t* value) {
        uint16_t wide = 0;
        if (!ReadHex(2, &wide)) return false;
        *value = static_cast<uint8_t>(wide);
        return true;
    }

    // Reads the most significant digit first and moves the position only on success; four digits
    // give at most 0xFFFF, which fits.
    bool ReadHex(size_t digits, uint16_t* value) {
        if (Remaining() < digits) return false;
        uint16_t result = 0;
        for (size_t i = 0; i < digits; ++i) {
            const int digit = HexDigit(m_reply[m_position + i]);
            if (digit < 0) return false;
            result = static_cast<uint16_t>((result << 4) | digit);
        }
        m_position += digits;
        *value = result;
        return true;
    }

    // The two characters at the current position, upper-cased, when both are there.
    bool PeekWord(const char* word) const {
        return Remaining() >= 2 && Upper(m_reply[m_position]) == static_cast<uint8_t>(word[0]) &&
               Upper(m_reply[m_position + 1]) == static_cast<uint8_t>(word[1]);
    }

    // Every item ends with ';', so a value followed by anything else rejects the item.
    bool ReadTerminator() {
        if (AtEnd() || Peek() != ';') return false;
        ++m_position;
        return true;
    }

    // Commas between values are allowed but not required.
    void SkipOptionalComma() {
        if (!AtEnd() && Peek() == ',') ++m_position;
    }

  private:
    static uint8_t Upper(uint8_t c) {
        return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
    }
    static int HexDigit(uint8_t c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    const uint8_t* m_reply;
    size_t m_length;
    size_t m_position;
};

// One hex pair and the item's ';', e.g. "04;" gives 4.
bool ReadSinglePair(TextReader* reader, uint8_t* value) {
    return reader->ReadPair(value) && reader->ReadTerminator();
}

bool ReadInkLevels(TextReader* reader, StatusRecord* record, StatusParseTrace* trace) {
    uint8_t count = 0;
    // Values follow each other without separators, two characters each: "3CNARE00;" gives 60, 255,
    // 254 and 0 with a count of 4.
    while (!reader->AtEnd() && reader->Peek() != ';') {
        if (count >= kMaxInks) return Reject(trace, "more than ten ink levels"), false;
        uint8_t level;
        if (reader->PeekWord("NA")) {
            level = kInkLevelUnknown;
            reader->Skip(2);
        } else if (reader->PeekWord("RE") || reader->PeekWord("WE")) {
            level = kInkLevelEmptyOrWrong;
            reader->Skip(2);
        } else if (reader->PeekWord("CI")) {
            level = kInkLevelCheckInk;
            reader->Skip(2);
        } else if (reader->ReadPair(&level)) {
            // The cap keeps hex values from reaching the marker values, e.g. "FF" reads 100 rather
            // than 255.
            if (level > 100) level = 100;
        } else {
            return Reject(trace, "malformed ink level"), false;
        }
        record->Ink[count++] = level;
    }
    record->InkCount = count;
    // An empty list such as "IQ:;" rejects the item.
    return count > 0 && reader->ReadTerminator();
}

bool ReadWarnings(TextReader* reader, StatusRecord* record, StatusParseTrace* trace) {
    uint8_t count = 0;
    while (!reader->AtEnd() && reader->Peek() != ';') {
        if (count >= kMaxWarnings) return Reject(trace, "more than thirty warnings"), false;
        // A bad pair fails without its own trace line; the caller reports the item as malformed.
        if (!reader->ReadPair(&record->Warning[count])) return false;
        ++count;
        reader->SkipOptionalComma();
    }
    record->WarningCount = count;
    return count > 0 && reader->ReadTerminator();
}

// Indexes 0 to 9 fill InkCode and 10 to 19 fill InkColor, e.g. index 12 is InkColor[2];
// ReadInkCodes keeps index below 20.
void SetInkListValue(StatusRecord* record, size_t index, uint16_t value) {
    if (index < kMaxInks) {
        record->InkCode[index] = value;
    } else {
        record->InkColor[index - kMaxInks] = value;
    }
}

bool ReadInkCodes(TextReader* reader, StatusRecord* record, StatusParseTrace* trace) {
    size_t count = 0;
    while (!reader->AtEnd() && reader->Peek() != ';') {
        if (count >= 2 * kMaxInks) return Reject(trace, "more than twenty ink codes"), false;
        uint16_t value = 0;
        if (!reader->ReadHex(4, &value)) return false;
        SetInkListValue(record, count++, value);
        reader->SkipOptionalComma();
    }
    // Counts both halves, up to 20; InkCount is left as IQ set it.
    record->InkCodeCount = static_cast<uint8_t>(count);
    return count > 0 && reader->ReadTerminator();
}

}  // namespace

// Only these fields are set; counts, lists and the job fields keep whatever the caller put in the
// record.
void SetInitialStatusValues(StatusRecord* record) {
    record->StatusCode = 0xFF;
    record->ErrorCode = 0xFF;
    record->RcCode = 0xFF;
    record->Field24 = -1;
    record->Field0E = -1;
    record->HasField24 = false;
    record->HasField0E = false;
    std::memset(record->Field1F, 0xFF, sizeof(record->Field1F));
    std::memset(record->InkExtra, 0xFF, sizeof(record->InkExtra));
}

int ConvertStatusInfo(StatusRecord* record, const uint8_t* reply, size_t length,
                      StatusParseTrace* trace) {
    if (record == nullptr) return 0;
    SetInitialStatusValues(record);
    // The initial values are written before any check on the reply, so even a rejected call leaves
    // them in place.
    if (reply == nullptr) return Reject(trace, "no reply");
    // The two headers differ at their eighth byte, so at most one of them matches.
    if (length >= kBinaryHeaderLength &&
        std::memcmp(reply, kBinaryHeader, kBinaryHeaderLength) == 0) {
        return ConvertBinaryStatus(record, reply, length, trace);
    }
    if (length >= kTextHeaderLength && std::memcmp(reply, kTextHeader, kTextHeaderLength) == 0) {
        return ConvertAsciiStatus(record, reply, length, trace);
    }
    return Reject(trace, "not a status reply of a known form");
}

int ConvertBinaryStatus(StatusRecord* record, const uint8_t* reply, size_t length,
                        StatusParseTrace* trace) {
    if (record == nullptr || reply == nullptr) return 0;
    if (trace != nullptr) {
        char line[64];
        std::snprintf(line, sizeof(line), "length = %zu", length);
        trace->Line(line);
        trace->Dump(reply, length, "Binary Status Reply:");
    }
    // Twelve bytes are needed for the header and the two length bytes.
    if (length <= 11) return Reject(trace, "binary reply shorter than its header");
    // Little-endian count of field-area bytes, e.g. 0x10 0x00 declares 16.
    const size_t declared = static_cast<size_t>(reply[10]) | static_cast<size_t>(reply[11]) << 8;
    if (declared == 0) return Reject(trace, "binary reply declares no fields");
    const uint8_t* area = reply + kFieldAreaOffset;
    const size_t size = length - kFieldAreaOffset;

    bool statusSeen = false;
    size_t position = 0;
    for (;;) {
        // Parsing ends only when the declared length is reached, so a declared length larger than
        // the bytes received always ends here.
        if (position >= size) return Reject(trace, "declared length beyond the bytes received");
        if (size - position < 2) return Reject(trace, "field header cut short");
        const uint8_t type = area[position];
        const size_t fieldLength = area[position + 1];
        const uint8_t* data = area + position + 2;
        // Checked before the switch, so every case reads only inside the reply.
        if (size - position - 2 < fieldLength) return Reject(trace, "field runs past the reply");
        switch (type) {
            case 0x01:
            case 0x02:
            case 0x13:
                if (fieldLength != 1) return Reject(trace, "one-byte field of another length");
                if (type == 0x01) {
                    record->StatusCode = data[0];
                    statusSeen = true;
                } else if (type == 0x02) {
                    record->ErrorCode = data[0];
                } else {
                    // 0x81 means cancelled; any other byte clears the flag.
                    record->Cancelled = data[0] == 0x81 ? 1 : 0;
                }
                break;
            case 0x04: {
                // Warnings beyond thirty are dropped without rejecting the reply.
                const size_t kept = fieldLength < kMaxWarnings ? fieldLength : kMaxWarnings;
                std::memcpy(record->Warning, data, kept);
                record->WarningCount = static_cast<uint8_t>(kept);
                break;
            }
            case 0x06:
                // Its content is not kept; an empty 0x06 field is rejected only when it is the
                // last two bytes received.
                if (fieldLength == 0 && size - position < 3) {
                    return Reject(trace, "field 0x06 cut short");
                }
                break;
            case 0x0E:
                // Any length is accepted (see BigEndianNumber), and the presence flag is set even
                // when the value reads -1.
                record->Field0E = BigEndianNumber(data, fieldLength);
                record->HasField0E = true;
                break;
            case 0x24:
                record->Field24 = BigEndianNumber(data, fieldLength);
                record->HasField24 = true;
                break;
            case 0x0F:
                if (fieldLength == 0) return Reject(trace, "ink field without entry size");
                if (!ReadInkField(record, data, fieldLength, trace)) return 0;
                break;
            case 0x19:
                // The job field is used only when it has at least five bytes and a first byte of
                // at most 3. Four little-endian bytes give the id, and the rest is the name, cut
                // to 32 bytes and terminated; a 10-byte field gives a 5-byte name.
                if (fieldLength >= 5 && data[0] <= 3) {
                    record->JobId =
                        static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                        static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24;
                    size_t text = fieldLength - 5;
                    if (text > kJobNameBytes - 1) text = kJobNameBytes - 1;
                    std::memcpy(record->JobName, data + 5, text);
                    record->JobName[text] = '\0';
                }
                break;
            case 0x1F: {
                // The length is kept as sent even when only the first 20 bytes are stored;
                // unstored bytes stay 0xFF.
                record->Field1FLength = static_cast<uint32_t>(fieldLength);
                const size_t kept = fieldLength < kField1FBytes ? fieldLength : kField1FBytes;
                std::memcpy(record->Field1F, data, kept);
                break;
            }
            // Unknown types are stepped over by their length.
            default: break;
        }
        position += 2 + fieldLength;
        // Ends once the position reaches or passes the declared length. With a declared length of
        // 6, fields 0x01 and 0x02 of one byte each end at positions 3 and 6, and the reply
        // succeeds because a status was seen.
        if (position >= declared) {
            return statusSeen ? 1 : Reject(trace, "binary reply without a status field");
        }
    }
}

int ConvertAsciiStatus(StatusRecord* record, const uint8_t* reply, size_t length,
                       StatusParseTrace* trace) {
    if (record == nullptr || reply == nullptr) return 0;
    // ConvertStatusInfo has already checked this; the check serves direct callers.
    if (length < kTextHeaderLength) return Reject(trace, "text reply shorter than its header");
    TextReader reader(reply, length, kTextHeaderLength);
    bool statusSeen = false;
    for (;;) {
        if (reader.AtEnd()) return Reject(trace, "text reply without its end mark");
        bool read = true;
        // Keys are tried at the current position; a byte that starts no key is skipped singly, so
        // text between items is passed over.
        if (reader.MatchesKey("ST:")) {
            reader.Skip(3);
            read = ReadSinglePair(&reader, &record->StatusCode);
            // Stays true once any ST item has been read.
            statusSeen = statusSeen || read;
        } else if (reader.MatchesKey("ER:")) {
            reader.Skip(3);
            read = ReadSinglePair(&reader, &record->ErrorCode);
        } else if (reader.MatchesKey("IQ:")) {
            reader.Skip(3);
            read = ReadInkLevels(&reader, record, trace);
        } else if (reader.MatchesKey("WR:")) {
            reader.Skip(3);
            read = ReadWarnings(&reader, record, trace);
        } else if (reader.MatchesKey("RC:")) {
            reader.Skip(3);
            read = ReadSinglePair(&reader, &record->RcCode);
        } else if (reader.MatchesKey("INK:")) {
            reader.Skip(4);
            read = ReadInkCodes(&reader, record, trace);
        } else if (reader.MatchesKey("CA:")) {
            reader.Skip(3);
            uint8_t cancel = 0;
            read = ReadSinglePair(&reader, &cancel);
            // As in the binary form, only 0x81 counts as cancelled.
            record->Cancelled = cancel == 0x81 ? 1 : 0;
        } else {
            reader.Skip(1);
        }
        if (!read) return Reject(trace, "malformed text item");
        if (reader.AtEnd()) return Reject(trace, "text reply without its end mark");
        // The end mark is checked only between items; a reply whose bytes run out first is
        // rejected.
        if (reader.Peek() == 0x0C || reader.Peek() == 0xFF) {
            return statusSeen ? 1 : Reject(trace, "text reply without a status item");
        }
    }
}

}  // namespace zel
