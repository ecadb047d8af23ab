/*
 * Turns the status's RC and LOGO fields and the per-cartridge replies into six 0/1 not-genuine
 * flags, one per ink position, and picks which positions to ask. Every mask is cut to bits 0-5
 * (kAllInkPositions), so higher status bits never reach a position.
 */
#include "cartridge/logo_flags.h"

#include <cstring>
#include <initializer_list>

namespace zel {

const char kGenuineLogoShort[] = "KAVRO";
const char kGenuineLogoLong[] = "KAVRO-INKS";

uint32_t InkMaskOfRcCode(StatusCodeField rcCode) {
    if (!rcCode.Present || rcCode.Bits == 0) return kAllInkPositions;
    return rcCode.Bits & kAllInkPositions;
}

int InkMaskForRequests(bool useRcCode, StatusCodeField rcCode, bool interactive, uint32_t* mask) {
    *mask = kAllInkPositions;
    if (!useRcCode) return 0;
    // A missing RC code with interactive set falls through, and InkMaskOfRcCode then gives all six
    // positions.
    if (!rcCode.Present && !interactive) return kCartridgeCheckNoInkPosition;
    *mask = InkMaskOfRcCode(rcCode);
    // For example, an RC code of 0x40 has no bit in 0-5, so the mask is 0 and the request fails.
    return *mask == 0 ? kCartridgeCheckNoInkPosition : 0;
}

int LowestInkPosition(uint32_t mask) {
    for (int position = 0; position < kCartridgeSlots; ++position) {
        if ((mask >> position) & 1u) return position;
    }
    return -1;
}

void CheckLOGOflagErr(uint32_t logo, uint32_t inkMask, int32_t (&flags)[kCartridgeSlots]) {
    // The high byte is folded onto the low one. For example, logo 0x0200 with mask 0x3F gives
    // errors 0x02, which flags position 1.
    const uint32_t errors = (logo | (logo >> 8)) & inkMask & kAllInkPositions;
    for (int position = 0; position < kCartridgeSlots; ++position) {
        flags[position] = static_cast<int32_t>((errors >> position) & 1u);
    }
}

bool IsGenuineLogoText(const CartridgeInfoRecord& record) {
    // A cut logo text never counts as genuine, even when its kept part matches.
    if (record.LogoTextCut) return false;
    for (const char* genuine : {kGenuineLogoShort, kGenuineLogoLong}) {
        const size_t length = std::strlen(genuine);
        // The length must match exactly, so a 9-character text such as "KAVRO-INK" matches neither
        // entry.
        if (record.LogoTextLength == length && std::memcmp(record.LogoText, genuine, length) == 0) {
            return true;
        }
    }
    return false;
}

void CheckLOGOstringErr(const CartridgeInfoRecord (&records)[kCartridgeSlots],
                        const bool (&parsed)[kCartridgeSlots], uint32_t inkMask,
                        int32_t (&flags)[kCartridgeSlots]) {
    // An inkMask of 0 means every position.
    const uint32_t asked = inkMask == 0 ? kAllInkPositions : inkMask;
    for (int position = 0; position < kCartridgeSlots; ++position) {
        const CartridgeInfoRecord& record = records[position];
        const bool checked = parsed[position] && ((asked >> position) & 1u) != 0;
        // A reply with format version 0 is never flagged.
        flags[position] = checked && record.FormatVersion != 0 && !IsGenuineLogoText(record);
    }
}

}  // namespace zel
