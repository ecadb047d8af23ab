/*
 * Turns the result of the genuine-cartridge check into zelquery's output. CartridgesText builds a
 * summary line and then one line per cartridge, and CartridgesJson puts the same facts into one
 * ordered JSON object. Both keep the cartridge lines in the order they are given.
 */
#include "tools/zelquery/cartridge_output.h"

#include <cstdio>

namespace zelquery {
namespace {

std::string Hex2(uint8_t value) {
    char text[8];
    // The result always has two lowercase digits, so 10 prints as 0x0a; the 8-byte buffer fits the
    // six characters and the zero.
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(value));
    return text;
}

// The printer's colour codes of the six inks it reports.
const char* ColourName(uint8_t colour) {
    static const char* const kNames[] = {"black",  "cyan",       "magenta",
                                         "yellow", "light cyan", "light magenta"};
    // Colour codes 0 to 5 index the table; 6 or more give "unknown ink" instead of reading past
    // its end.
    return colour < sizeof kNames / sizeof kNames[0] ? kNames[colour] : "unknown ink";
}

}  // namespace

std::string CartridgesText(const std::string& printer, int answer,
                           const std::vector<CartridgeLine>& lines) {
    std::string out = "cartridges of " + printer + ": ";
    // A nonzero answer ends the text at this failure line, so no cartridge line is printed even if
    // lines were passed.
    if (answer != 0) return out + "check failed (" + std::to_string(answer) + ")\n";
    int notGenuine = 0;
    for (const CartridgeLine& line : lines) notGenuine += line.notGenuine ? 1 : 0;
    out +=
        notGenuine == 0 ? std::string("all genuine") : std::to_string(notGenuine) + " not genuine";
    out += "\n";
    for (const CartridgeLine& line : lines) {
        out += "  ink " + std::to_string(line.position) + ": " + ColourName(line.colour) +
               ", colour " + Hex2(line.colour) + ", code " + Hex2(line.code) + ", " +
               (line.notGenuine ? "not genuine" : "genuine") + "\n";
    }
    return out;
}

Json CartridgesJson(const std::string& printer, int answer,
                    const std::vector<CartridgeLine>& lines) {
    Json cartridges = Json::array();
    for (const CartridgeLine& line : lines) {
        cartridges.push_back({{"position", line.position},
                              {"colour", line.colour},
                              {"colourName", ColourName(line.colour)},
                              {"code", line.code},
                              {"genuine", !line.notGenuine}});
    }
    return {{"printer", printer}, {"answer", answer}, {"cartridges", cartridges}};
}

}  // namespace zelquery
