// Which cartridges count as not genuine, from the status's RC and LOGO fields or from the
// per-cartridge replies; and which ink positions to ask. Portable: no Windows headers.
#pragma once

#include <cstdint>

#include "cartridge/cartridge_info_reply.h"

namespace zel {

constexpr uint32_t kAllInkPositions = 0x3F;

// Error codes of the check that follow from the status alone.
constexpr int kCartridgeCheckNoInkPosition = -64;

// A 32-bit status field that may be missing. A printer may send 0xFFFFFFFF as a real value,
// so presence is kept apart from the bits.
struct StatusCodeField {
    bool Present;
    uint32_t Bits;
};

// The ink positions (bits 0-5) an RC code names: all six when it is missing or 0; otherwise
// its bits 0-5 only, so higher bits never stand for a position (0 when it names none).
uint32_t InkMaskOfRcCode(StatusCodeField rcCode);

// The ink mask for the per-cartridge requests, into *mask; answers 0 or
// kCartridgeCheckNoInkPosition. With `useRcCode` false every position is asked. With it: a
// missing RC code fails unless `interactive` (then all positions), and an RC code naming no
// position fails.
int InkMaskForRequests(bool useRcCode, StatusCodeField rcCode, bool interactive, uint32_t* mask);

// The lowest ink position (0-5) set in the mask, or -1 when none is.
int LowestInkPosition(uint32_t mask);

// Flags from a LOGO result: bits 0-5 and 8-13 flag positions 0-5; only positions in `inkMask`
// can be flagged (callers pass kAllInkPositions for all). Each flag is 0 or 1.
void CheckLOGOflagErr(uint32_t logo, uint32_t inkMask, int32_t (&flags)[kCartridgeSlots]);

// The two logo texts a genuine cartridge reports.
extern const char kGenuineLogoShort[];  // 5 characters
extern const char kGenuineLogoLong[];   // 10 characters

// True when the record's logo text is exactly one of the genuine texts (case and length count).
bool IsGenuineLogoText(const CartridgeInfoRecord& record);

// Flags from the per-cartridge replies: a position whose reply parsed, whose bit is in
// `inkMask` (0 meaning all) and whose format version is not 0 is flagged unless its logo text
// is a genuine one. Every other position gets 0.
void CheckLOGOstringErr(const CartridgeInfoRecord (&records)[kCartridgeSlots],
                        const bool (&parsed)[kCartridgeSlots], uint32_t inkMask,
                        int32_t (&flags)[kCartridgeSlots]);

}  // namespace zel
