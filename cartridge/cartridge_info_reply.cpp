/*
 * Parses the printer's cartridge-information reply into a CartridgeInfoRecord and builds the
 * request that asks for one cartridge slot's reply. ParseCartridgeInfoReply checks the fixed
 * header and two-digit version, resets the record to its all-ones "not given" values, then walks
 * the rest: a recognised four-byte tag is read into the record by ReadField, any other byte is
 * skipped, and an end mark finishes with 1. A broken field, or the bytes running out before an end
 * mark, returns -1, leaving whatever fields were read so far in the record.
 */
#include "cartridge/cartridge_info_reply.h"

#include <cstring>

namespace zel {
namespace {

const char kHeader[] = "@BDC PS\r\n";
// The header is 9 bytes, so the version starts at 12 and the fields at 15: "@BDC PS\r\nII:01;" is
// exactly 15 bytes.
constexpr size_t kHeaderBytes = sizeof(kHeader) - 1;
constexpr size_t kVersionAt = kHeaderBytes + 3;  // after "II:"
constexpr size_t kFieldsAt = kVersionAt + 3;     // after the version and ";"
constexpr size_t kTagBytes = 4;

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `at`; false when the reply is too short or one is not.
bool ReadHex(const uint8_t* reply, size_t length, size_t at, size_t digits, uint32_t* value) {
    // Testing at > length first keeps length - at from wrapping around when at lies past the end.
    if (at > length || length - at < digits) return false;
    uint32_t result = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int digit = HexDigit(reply[at + i]);
        if (digit < 0) return false;
        result = (result << 4) | static_cast<uint32_t>(digit);
    }
    *value = result;
    return true;
}

bool IsEndMark(uint8_t c) { return c == 0xFF || c == 0x0C; }

enum class Tag { None, Pdy, Pdm, Ic1, Ic2, Ik1, Ik2, Log };

Tag TagAt(const uint8_t* reply, size_t length, size_t at) {
    // The caller's loop keeps at below length, so this subtraction cannot wrap; fewer than four
    // bytes left means no tag.
    if (length - at < kTagBytes) return Tag::None;
    struct Known {
        const char* text;
        Tag tag;
    };
    static const Known kKnown[] = {{"PDY:", Tag::Pdy}, {"PDM:", Tag::Pdm}, {"IC1:", Tag::Ic1},
                                   {"IC2:", Tag::Ic2}, {"IK1:", Tag::Ik1}, {"IK2:", Tag::Ik2},
                                   {"LOG:", Tag::Log}};
    for (const Known& known : kKnown) {
        if (std::memcmp(reply + at, known.text, kTagBytes) == 0) return known.tag;
    }
    return Tag::None;
}

// Reads a hexadecimal field value closed by ";"; answers the position after the ";" or 0.
size_t ReadHexField(const uint8_t* reply, size_t length, size_t at, size_t digits,
                    uint32_t* value) {
    if (!ReadHex(reply, length, at, digits, value)) return 0;
    at += digits;
    // A value not closed by ";" right after its digits is broken; 0 is free as the failure mark
    // because no field starts before byte 15.
    if (at >= length || reply[at] != ';') return 0;
    return at + 1;
}

// Reads the logo text up to ";"; answers the position after the ";" or 0 when none follows.
size_t ReadLogoText(const uint8_t* reply, size_t length, size_t at, CartridgeInfoRecord* record) {
    // The search is bounded to the remaining bytes, so a logo text with no ";" before the end is
    // broken rather than read past.
    const void* end = std::memchr(reply + at, ';', length - at);
    if (end == nullptr) return 0;
    const size_t textLength = static_cast<size_t>(static_cast<const uint8_t*>(end) - (reply + at));
    // A text longer than kLogoTextCapacity keeps only its first kLogoTextCapacity bytes and sets
    // LogoTextCut, yet the returned position still skips the whole text and its ";"; LogoText
    // needs one byte beyond the capacity for the terminator.
    const size_t kept = textLength < kLogoTextCapacity ? textLength : kLogoTextCapacity;
    std::memcpy(record->LogoText, reply + at, kept);
    record->LogoText[kept] = '\0';
    record->LogoTextLength = static_cast<uint8_t>(kept);
    record->LogoTextCut = textLength > kLogoTextCapacity;
    return at + textLength + 1;
}

// Reads one field whose tag starts at `at`; answers the position after it, or 0 when broken.
size_t ReadField(const uint8_t* reply, size_t length, size_t at, Tag tag,
                 CartridgeInfoRecord* record) {
    const size_t value = at + kTagBytes;
    uint32_t number = 0;
    size_t next = 0;
    switch (tag) {
        case Tag::Pdy:
        case Tag::Pdm:
        case Tag::Ik1:
        case Tag::Ik2:
            // These tags take two hex digits, which fit a byte; IC1 and IC2 take four, which fit
            // 16 bits.
            next = ReadHexField(reply, length, value, 2, &number);
            if (next == 0) return 0;
            if (tag == Tag::Pdy) record->Pdy = static_cast<uint8_t>(number);
            if (tag == Tag::Pdm) record->Pdm = static_cast<uint8_t>(number);
            if (tag == Tag::Ik1) record->Ik1 = static_cast<uint8_t>(number);
            if (tag == Tag::Ik2) record->Ik2 = static_cast<uint8_t>(number);
            return next;
        case Tag::Ic1:
        case Tag::Ic2:
            next = ReadHexField(reply, length, value, 4, &number);
            if (next == 0) return 0;
            (tag == Tag::Ic1 ? record->Ic1 : record->Ic2) = static_cast<uint16_t>(number);
            return next;
        case Tag::Log: return ReadLogoText(reply, length, value, record);
        case Tag::None: break;
    }
    return 0;
}

bool HasHeader(const uint8_t* reply, size_t length, uint32_t* version) {
    if (reply == nullptr || length < kFieldsAt) return false;
    if (std::memcmp(reply, kHeader, kHeaderBytes) != 0) return false;
    const uint8_t* part = reply + kHeaderBytes;
    // "II" and "ii" are accepted, but not a mixed "Ii".
    const bool upper = part[0] == 'I' && part[1] == 'I';
    const bool lower = part[0] == 'i' && part[1] == 'i';
    if (!(upper || lower) || part[2] != ':') return false;
    // Success needs exactly two hex digits then ";", landing the reader on kFieldsAt.
    return ReadHexField(reply, length, kVersionAt, 2, version) == kFieldsAt;
}

}  // namespace

void ResetCartridgeInfoRecord(CartridgeInfoRecord* record) {
    std::memset(record, 0, sizeof(*record));
    // All-ones marks a field the reply did not carry, since the zero that memset leaves would read
    // as a real value.
    record->FormatVersion = 0xFF;
    record->Pdy = 0xFF;
    record->Pdm = 0xFF;
    record->Ic1 = 0xFFFF;
    record->Ic2 = 0xFFFF;
    record->Ik1 = 0xFF;
    record->Ik2 = 0xFF;
}

int ParseCartridgeInfoReply(const uint8_t* reply, size_t length, CartridgeInfoRecord* record) {
    if (record == nullptr) return -1;
    uint32_t version = 0;
    if (!HasHeader(reply, length, &version)) return -1;
    ResetCartridgeInfoRecord(record);
    record->FormatVersion = static_cast<uint8_t>(version);
    size_t at = kFieldsAt;
    // Every step reads a whole field or skips one byte, so `at` always grows.
    while (at < length) {
        // The end mark is tested before tags, so a 0xFF or form-feed byte ends the walk even among
        // skipped bytes.
        if (IsEndMark(reply[at])) return 1;
        const Tag tag = TagAt(reply, length, at);
        if (tag == Tag::None) {
            ++at;
            continue;
        }
        at = ReadField(reply, length, at, tag, record);
        if (at == 0) return -1;
    }
    // Running out of bytes without an end mark is a failure, even when every field read cleanly.
    return -1;
}

uint8_t CartridgeSlotOfInkPosition(int inkPosition) {
    // Maps ink positions 0 to kCartridgeSlots-1 to slot numbers, e.g. position 2 gives slot 5 and
    // position 3 gives slot 3; 0 is never a slot, so it marks an out-of-range position.
    static const uint8_t kSlots[kCartridgeSlots] = {1, 2, 5, 3, 6, 4};
    if (inkPosition < 0 || inkPosition >= kCartridgeSlots) return 0;
    return kSlots[inkPosition];
}

bool MakeCartridgeInfoRequest(int inkPosition, uint8_t (&request)[kCartridgeInfoRequestBytes]) {
    const uint8_t slot = CartridgeSlotOfInkPosition(inkPosition);
    if (slot == 0) return false;
    // Only the last byte varies: position 4 puts slot 6 there; on a false return the caller's
    // buffer is left untouched.
    const uint8_t bytes[kCartridgeInfoRequestBytes] = {'i', 'i', 0x02, 0x00, 0x01, slot};
    std::memcpy(request, bytes, sizeof(bytes));
    return true;
}

}  // namespace zel
