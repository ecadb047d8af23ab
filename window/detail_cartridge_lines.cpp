/*
 * Picks the cartridges a status's detail text names. The detail ID selects which per-ink bit field
 * to read and which bits count, and each ink's four bits mark its position as affected. A fixed
 * six-row table then keeps only the positions whose reported ink code matches the table's.
 * DetailTakesCartridgeLines and AffectedCartridgePositions accept the same seven detail IDs.
 */
#include "window/detail_cartridge_lines.h"

namespace zel {

// Row i describes position i, so a position from AffectedCartridgePositions indexes this table
// directly.
const CartridgeLineRow kCartridgeLineTable[kCartridgePositions] = {
    {0, 1, 4150, 0}, {1, 3, 4151, 2}, {2, 6, 4152, 5},
    {3, 4, 4153, 3}, {4, 7, 4154, 6}, {5, 5, 4155, 4},
};

namespace {

// The four bits of ink i.
uint32_t InkNibble(uint32_t bits, int ink) { return (bits >> (4 * ink)) & 0xFu; }

// True only when each of the six inks has a bit of mask set. For example, bits 0x888888 with mask
// 0x8 give true, while a single nibble of 0 gives false.
bool AllInksHave(uint32_t bits, uint32_t mask) {
    for (int ink = 0; ink < kCartridgePositions; ++ink) {
        if ((InkNibble(bits, ink) & mask) == 0) return false;
    }
    return true;
}

}  // namespace

bool DetailTakesCartridgeLines(int detailId) {
    switch (detailId) {
        case 3024:
        case 3026:
        case 3029:
        case 3032:
        case 3047:
        case 3051:
        case 3052: return true;
        default: return false;
    }
}

// For example, detail 3026 with inkStateBits 0x000020: ink 1's nibble is 2, and 2 & 0xE is
// nonzero, so the result is {1}. Only the low 24 bits, six nibbles, are read.
std::vector<int> AffectedCartridgePositions(int detailId, uint32_t inkStateBits,
                                            uint32_t warningBits) {
    uint32_t source = 0;
    uint32_t mask = 0;
    switch (detailId) {
        case 3024:
        case 3029:
        case 3032:
        case 3047:
            // Ink that cannot be detected in every slot (253 everywhere) concerns all of them.
            if (AllInksHave(inkStateBits, 0x8)) return {0, 1, 2, 3, 4, 5};
            source = inkStateBits;
            mask = 0x7;
            break;
        case 3026:
            source = inkStateBits;
            mask = 0xE;
            break;
        case 3051:
            source = warningBits;
            mask = 0x1;
            break;
        case 3052:
            source = warningBits;
            mask = 0x2;
            break;
        default: return {};
    }
    std::vector<int> positions;
    for (int ink = 0; ink < kCartridgePositions; ++ink) {
        if ((InkNibble(source, ink) & mask) != 0) positions.push_back(ink);
    }
    return positions;
}

std::vector<CartridgeLineRow> CartridgeLinesForDetail(int detailId, const StatusRecord& record) {
    std::vector<CartridgeLineRow> lines;
    for (int position :
         AffectedCartridgePositions(detailId, record.InkStateBits, record.WarningBits)) {
        const CartridgeLineRow& row = kCartridgeLineTable[position];
        // A position is listed only if the record's ink code there equals the row's; position 2,
        // for example, needs code 6.
        if (record.InkCode[position] == row.inkCode) lines.push_back(row);
    }
    return lines;
}

}  // namespace zel
