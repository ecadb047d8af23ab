// Which cartridges a status's detail text lists: the detail formats that take a list of
// cartridges, the positions a status affects, and the cartridge table that names each position.
// The names themselves are loaded by the status message view. Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "status/status_record.h"

namespace zel {

// One cartridge position of the status window's detail text: the ink code the printer reports
// there, the string of its display name and its colour index in the driver's ink information.
struct CartridgeLineRow {
    int position;
    uint16_t inkCode;
    unsigned nameStringId;
    int colourIndex;
};

constexpr int kCartridgePositions = 6;
extern const CartridgeLineRow kCartridgeLineTable[kCartridgePositions];

// True for the detail formats whose one "%s" receives the list of affected cartridges.
bool DetailTakesCartridgeLines(int detailId);

// The affected positions (0-5, ascending) of a detail format, from the record's ink-state and
// warning bits (four bits per ink); empty for any other detail.
std::vector<int> AffectedCartridgePositions(int detailId, uint32_t inkStateBits,
                                            uint32_t warningBits);

// The cartridge rows the detail text lists, in position order: the affected positions whose ink
// code in the record is the one the table expects there. A printer with another ink order
// therefore lists only the positions that match.
std::vector<CartridgeLineRow> CartridgeLinesForDetail(int detailId, const StatusRecord& record);

}  // namespace zel
