// The option text the ink-order program is started with: its mode, the printer's names and,
// two characters per ink, each ink's level, colour number and ink code. Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

struct InkOrderOptionSource {
    std::wstring mode;  // "AUTO20" ... "AUTO00"
    std::wstring printerName;
    std::wstring driverName;
    std::wstring modelId;
    std::wstring portName;
    std::vector<uint8_t> levels;     // the first six inks at most are written
    std::vector<unsigned> inkCodes;  // the status's ink codes, one per level
};

// Nothing when a name or the mode holds a double quote or a control character, which would end
// its quoted value early. An ink code of more than two digits is written as "00", so that every
// ink keeps its two characters.
std::optional<std::wstring> InkOrderOptionText(const InkOrderOptionSource& source);

}  // namespace zel
