// What zelquery --cartridges says: the silent genuine-cartridge check's verdict and each
// cartridge's colour, code and verdict, as text or as one JSON object. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/zelquery/json_values.h"

namespace zelquery {

struct CartridgeLine {
    int position;    // ink position 0-5
    uint8_t colour;  // low byte of the ink's colour
    uint8_t code;    // low byte of the ink's code
    bool notGenuine;
};

// "cartridges of PRINTER: all genuine" (or "N not genuine", or "check failed (ANSWER)"), then
// one indented line per cartridge: "ink N: colour 0xCC, code 0xCC, genuine".
std::string CartridgesText(const std::string& printer, int answer,
                           const std::vector<CartridgeLine>& lines);

// {"printer", "answer", "cartridges": [{"position", "colour", "code", "genuine"}]}.
Json CartridgesJson(const std::string& printer, int answer,
                    const std::vector<CartridgeLine>& lines);

}  // namespace zelquery
