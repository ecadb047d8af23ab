// The printer's answer to the per-cartridge information request ("ii"): "@BDC PS" CR LF, "II:"
// (or "ii:"), a two-digit format version and ";", then tagged fields in any order up to an end
// mark. Also the request itself. Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

constexpr int kCartridgeSlots = 6;
constexpr size_t kCartridgeInfoRequestBytes = 6;
// The logo text is kept up to this many characters; a longer text is cut and marked, so it
// can never equal an expected text.
constexpr size_t kLogoTextCapacity = 63;

// What one reply says about one cartridge. Values a reply did not carry stay at 255 / 0xFFFF.
struct CartridgeInfoRecord {
    uint8_t FormatVersion;
    uint8_t Pdy;  // manufacturing year
    uint8_t Pdm;  // manufacturing month
    uint16_t Ic1;
    uint16_t Ic2;
    uint8_t Ik1;
    uint8_t Ik2;
    uint8_t LogoTextLength;  // characters kept in LogoText
    bool LogoTextCut;        // the printer sent more than kLogoTextCapacity characters
    char LogoText[kLogoTextCapacity + 1];  // zero-terminated; may hold zero bytes of its own
};

// Bytes at 255, 16-bit values at 0xFFFF, no logo text.
void ResetCartridgeInfoRecord(CartridgeInfoRecord* record);

// Parses a reply into the record. Answers 1 when the reply reached its end mark (0xFF or 0x0C
// where a field may start), -1 otherwise. A reply without the header (or a null one) leaves the
// record as it was; past the header the record is reset first, and values read before a reply
// breaks off (no end mark, a field not closed by ";", a value that is not hexadecimal) stay.
int ParseCartridgeInfoReply(const uint8_t* reply, size_t length, CartridgeInfoRecord* record);

// The printer's slot number of an ink position (0-5), or 0 for any other position.
uint8_t CartridgeSlotOfInkPosition(int inkPosition);

// The six request bytes "ii", length 2, 1, slot for an ink position; false (nothing written)
// for a position outside 0-5.
bool MakeCartridgeInfoRequest(int inkPosition, uint8_t (&request)[kCartridgeInfoRequestBytes]);

}  // namespace zel
